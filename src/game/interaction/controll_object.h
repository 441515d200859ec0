// Controll_Object: on every pickable item. It names the item, marks it with its particle effect
// while it lies free, sticks it to whatever it rests on (an item in a drawer rides along) and
// puts it back where it started when it falls out of the world.
#pragma once

#include <string>

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"
#include "platform/physics/raycast_hit.h"

namespace Platform {
class ParticleSystem;
class Rigidbody;
}  // namespace Platform

namespace Com::Vostrane::Player {

class Controll_Object : public Platform::Script {
 public:
  Platform::Ref<Platform::ParticleSystem> c_Partical_System;
  Platform::Ref<Platform::Rigidbody> c_RB;
  Platform::Vec3 Start_Location;
  std::string Object_Name;
  Platform::LayerMask l_Layer;
  float Ray_Lenght = 0;
  Platform::RaycastHit Hit;
  // False while the item is being taken into the hand and held.
  bool isSet_Parent_To_Cabinet = true;

  void Fields(Platform::FieldVisitor& v) override;
  void Start() override;
  void Update() override;
  void OnDrawGuides(Platform::GuideDrawer& guides) override;

 private:
  void Stick_To_Surface();
};

}  // namespace Com::Vostrane::Player
