// Left_Hand: the hand that carries one item. The item is the hand entity's first child; the
// hand freezes its physics, poses it every frame and publishes its name a frame after taking
// hold of it. Letting go throws the item forward along its own axis.
#pragma once

#include <string>

#include "game/shared/hand_state.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"

namespace Platform {
class Entity;
class Rigidbody;
}  // namespace Platform

namespace Com::Vostrane::Player {

class Controll_Object;
class Hand_Object_Position;

class Left_Hand : public Hand_State {
 public:
  Platform::Ref<Platform::Entity> Object_In_Hand;
  float Drop_Force = 0;
  Platform::Ref<Platform::Rigidbody> c_HAND_OBJECT_RB;
  Platform::Ref<Player::Controll_Object> Controll_Object;
  std::string Hand_Object_Name;
  Platform::Ref<Hand_Object_Position> Position;

  void Fields(Platform::FieldVisitor& v) override;
  void Update() override;

  // Lets go of what the hand holds, then takes `item` (world pose kept; posed on a later frame).
  void Set_Object_In_Hand(Platform::Entity* item);
  void Drop_Object() override;

 private:
  void Release();
  void Hold();
};

}  // namespace Com::Vostrane::Player
