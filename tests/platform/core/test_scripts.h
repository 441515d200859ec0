// Scripts used by the core tests: they write what happens to them into a shared journal.
#pragma once

#include <string>
#include <vector>

#include "platform/core/data_asset.h"
#include "platform/core/entity.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"

namespace CoreTest {

// A static local of an inline function is one object for the whole program, so entries from
// earlier tests stay until someone clears them.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}

class Recorder : public Platform::Script {
 public:
  // Read when a hook runs, so an entry shows the label of that moment, and "?" if none was set
  // yet.
  std::string label = "?";
  // The string is the key used in scene files; a file with another key, such as "labl", fails to
  // load as an unknown field.
  void Fields(Platform::FieldVisitor& v) override { v("label", label); }
  void Awake() override { Journal().push_back("awake " + label); }
  void Start() override { Journal().push_back("start " + label); }
  void Update() override { Journal().push_back("update " + label); }
  void OnEnable() override { Journal().push_back("enable " + label); }
  void OnDisable() override { Journal().push_back("disable " + label); }
  void OnDestroy() override { Journal().push_back("destroy " + label); }
};

// Overrides no hook at all.
class Quiet : public Platform::Script {};

class Tuning : public Platform::DataAsset {
 public:
  // The Tuning_A fixture holds 2.5, so a default left in place is noticeable.
  float speed = 1;
  bool isShared = false;
  void Fields(Platform::FieldVisitor& v) override {
    v("speed", speed);
    v("isShared", isShared);
  }
};

struct Nested {
  int count = 0;
  Platform::Vec3 offset;
  // Not virtual, since this is a plain struct with no script base; Everything passes it to the
  // visitor as one field with keys of its own.
  void Fields(Platform::FieldVisitor& v) {
    v("count", count);
    v("offset", offset);
  }
};

// One field of every kind a scene file can hold.
class Everything : public Platform::Script {
 public:
  bool isOn = false;
  int number = 0;
  float ratio = 0;
  std::string text;
  Platform::Vec2 v2;
  Platform::Vec3 v3;
  Platform::Quat rotation;
  Platform::Color tint;
  Platform::LayerMask mask;
  Platform::TemplateRef tmpl;
  Platform::AudioClipName clip;
  // Files name the entity by id, and an id that is not in the file fails the whole load.
  Platform::Ref<Platform::Entity> target;
  Platform::Ref<Recorder> recorder;
  Platform::Ref<Tuning> tuning;
  std::vector<Platform::Ref<Platform::Entity>> targets;
  std::vector<float> numbers;
  // Elements of std::vector<bool> are proxies, not bool references, so this is a different case
  // from the float list.
  std::vector<bool> flags;
  Nested nested;

  void Fields(Platform::FieldVisitor& v) override {
    v("isOn", isOn);
    v("number", number);
    v("ratio", ratio);
    v("text", text);
    v("v2", v2);
    v("v3", v3);
    v("rotation", rotation);
    v("tint", tint);
    v("mask", mask);
    v("tmpl", tmpl);
    v("clip", clip);
    v("target", target);
    v("recorder", recorder);
    v("tuning", tuning);
    v("targets", targets);
    v("numbers", numbers);
    v("flags", flags);
    v("nested", nested);
  }
};

// Fixtures call this before each test, so registering the same names again must stay harmless.
inline void RegisterCoreTestTypes() {
  auto& r = Platform::TypeRegistry::Global();
  r.RegisterComponent<Recorder>("Test_Recorder");
  r.RegisterComponent<Quiet>("Test_Quiet");
  r.RegisterComponent<Everything>("Test_Everything");
  r.RegisterAsset<Tuning>("Test_Tuning");
}

inline Platform::WorldOptions FixtureOptions() {
  Platform::WorldOptions o;
  // The std::string wrapper makes the + a string concatenation, which two literals would not
  // allow.
  o.assetsDir = std::string(HX_TEST_DIR) + "/platform/core/fixtures";
  o.seeded = true;
  o.seed = 7;
  return o;
}

// Sixty steps make one second; the frame numbers expected by the sequence tests rest on this.
constexpr float kFrame = 1.0f / 60.0f;

}  // namespace CoreTest
