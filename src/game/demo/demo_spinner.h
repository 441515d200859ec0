// Turns its entity about the world's up axis; the demo scene's simplest script.
#pragma once

#include "platform/core/fields.h"
#include "platform/core/script.h"

namespace Demo {

class Demo_Spinner : public Platform::Script {
 public:
  float degreesPerSecond = 90;

  void Fields(Platform::FieldVisitor& v) override { v("degreesPerSecond", degreesPerSecond); }
  void Update() override;
};

}  // namespace Demo
