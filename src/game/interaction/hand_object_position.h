// Hand_Object_Position: an item's pose inside the hand (local position and rotation).
#pragma once

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/script.h"

namespace Com::Vostrane::Player {

class Hand_Object_Position : public Platform::Script {
 public:
  Platform::Vec3 _Position_Value;
  Platform::Quat _Rotation_Value = Platform::Quat::Identity();

  void Fields(Platform::FieldVisitor& v) override;
};

}  // namespace Com::Vostrane::Player
