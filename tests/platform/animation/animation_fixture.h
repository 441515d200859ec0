// Shared pieces of the animation tests: a scratch assets folder, UI stand-ins that expose a
// colour and an anchored position, and a script that records the animation events it gets.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/animation/animation_types.h"
#include "platform/core/entity.h"
#include "platform/core/log.h"
#include "platform/core/script.h"
#include "platform/core/tween_targets.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"

namespace AnimTest {

using namespace Platform;

class ColorProbe final : public Component, public ColorTarget {
 public:
  Color GetColor() const override { return color; }
  void SetColor(Color c) override { color = c; }
  Color color{0.2f, 0.4f, 0.6f, 1.0f};
};

class AnchorProbe final : public Component, public AnchoredTarget {
 public:
  Vec2 GetAnchoredPosition() const override { return pos; }
  void SetAnchoredPosition(Vec2 p) override { pos = p; }
  Vec2 pos;
};

struct EventCall {
  std::string who;
  std::string name;
  float arg;
  long long frame;
};

// Offers the enemy's and the shotgun's event operations and records every call.
class EventProbe : public Script {
 public:
  EventProbe() {
    for (const char* n : {"Attack_Effect", "Attack_Axe_Sound_Effect", "_Override_Speed", "_Play_Particle_Effect"})
      RegisterEvent(n, [this, name = std::string(n)](float arg) { Record(name, arg); });
  }
  void Record(const std::string& name, float arg);
  static std::vector<EventCall>& Calls() {
    static std::vector<EventCall> calls;
    return calls;
  }
};

// Same operation name on another type: events aimed at EventProbe must not reach it.
class OtherProbe final : public EventProbe {};

inline void EventProbe::Record(const std::string& name, float arg) {
  Calls().push_back({TypeName(), name, arg, GetWorld().GetTime().FrameCount()});
}

inline void RegisterTestTypes() {
  TypeRegistry& r = TypeRegistry::Global();
  RegisterAnimationTypes(r);
  r.RegisterComponent<ColorProbe>("ColorProbe");
  r.RegisterComponent<AnchorProbe>("AnchorProbe");
  r.RegisterComponent<EventProbe>("EventProbe");
  r.RegisterComponent<OtherProbe>("OtherProbe");
}

// A fresh assets folder per test, removed afterwards.
class ScratchAssets {
 public:
  ScratchAssets() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = std::filesystem::temp_directory_path() /
            ("hx_anim_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    for (const char* d : {"animations", "particles", "templates", "scenes", "data"})
      std::filesystem::create_directories(root_ / d);
  }
  ~ScratchAssets() { std::filesystem::remove_all(root_); }
  void Write(const std::string& relative, const std::string& text) const {
    std::ofstream(root_ / relative, std::ios::binary) << text;
  }
  std::string Root() const { return root_.string(); }

 private:
  std::filesystem::path root_;
};

// Collects error lines while alive.
class LogCapture {
 public:
  LogCapture() {
    Log::SetSink([this](const std::string& line) { lines_.push_back(line); });
  }
  ~LogCapture() { Log::SetSink(nullptr); }
  std::string All() const {
    std::string s;
    for (auto& l : lines_) s += l + "\n";
    return s;
  }

 private:
  std::vector<std::string> lines_;
};

inline WorldOptions Options(const ScratchAssets& assets, uint64_t seed = 7) {
  WorldOptions o;
  o.assetsDir = assets.Root();
  o.seeded = true;
  o.seed = seed;
  return o;
}

constexpr float kFrame = 1.0f / 60;

inline void StepFor(World& w, float seconds) {
  int frames = static_cast<int>(std::lround(seconds / kFrame));
  for (int i = 0; i < frames; ++i) w.Step(kFrame);
}

}  // namespace AnimTest
