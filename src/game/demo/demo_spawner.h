// Clones a template a few times, one each `interval` seconds, from a timed sequence.
#pragma once

#include "platform/core/fields.h"
#include "platform/core/script.h"

namespace Demo {

class Demo_Spawner : public Platform::Script {
 public:
  Platform::TemplateRef crate;
  int count = 3;
  float interval = 0.5f;
  Platform::Vec3 spacing{1.5f, 0, 0};
  int spawned = 0;

  void Fields(Platform::FieldVisitor& v) override {
    v("crate", crate);
    v("count", count);
    v("interval", interval);
    v("spacing", spacing);
    v("spawned", spawned);
  }
  void Start() override;

 private:
  Platform::Sequence SpawnAll();
};

}  // namespace Demo
