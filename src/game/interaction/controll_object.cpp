#include "game/interaction/controll_object.h"

#include <cmath>

#include "platform/animation/particle_system.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/guide_drawer.h"

namespace Com::Vostrane::Player {

namespace {
// Below this height an item has left the house for good.
constexpr float kOutOfWorldHeight = -40.0f;

bool EvenlyScaled(const Platform::Entity& e) {
  const Platform::Vec3 s = e.GetTransform().LossyScale();
  return std::fabs(s.x - s.y) < 1e-3f && std::fabs(s.y - s.z) < 1e-3f;
}

// A box scaled to the shape of a table would shear a turned item made its child: the item
// rides with the nearest evenly scaled entity from the surface up instead (a drawer itself).
Platform::Entity* Carrier(Platform::Entity* surface) {
  while (surface && !EvenlyScaled(*surface)) surface = surface->Parent();
  return surface;
}

}  // namespace

void Controll_Object::Fields(Platform::FieldVisitor& v) {
  v("Object_Name", Object_Name);
  v("l_Layer", l_Layer);
  v("Ray_Lenght", Ray_Lenght);
  v("isSet_Parent_To_Cabinet", isSet_Parent_To_Cabinet);
}

void Controll_Object::Start() {
  c_Partical_System = GetEntity().GetComponentInChildren<Platform::ParticleSystem>(true);
  c_RB = GetEntity().GetComponent<Platform::Rigidbody>();
  Start_Location = GetTransform().Position();
}

void Controll_Object::Update() {
  if (GetTransform().Position().y <= kOutOfWorldHeight) {
    if (c_RB) {
      c_RB->SetVelocity(Platform::Vec3{});
      c_RB->SetPosition(Start_Location);
    }
    // Also moves the entity at once, so this frame's later readers see it back.
    GetTransform().SetPosition(Start_Location);
  }
  if (isSet_Parent_To_Cabinet) {
    if (c_Partical_System && c_Partical_System->IsStopped()) c_Partical_System->Play();
    Stick_To_Surface();
  } else if (c_Partical_System && c_Partical_System->IsPlaying()) {
    c_Partical_System->Stop();
  }
}

void Controll_Object::Stick_To_Surface() {
  // From a little above the item's base: a ray that starts within a thin board's collision
  // margin (a drawer's bottom, 1 cm) misses it and the item would stick to what lies below.
  const Platform::Ray down{GetTransform().Position() + Platform::Vec3{0, 0.05f, 0}, Platform::Vec3{0, -1, 0}};
  Hit = {};
  if (Platform::Physics::Raycast(GetWorld(), down, Ray_Lenght + 0.05f, l_Layer, Hit)) {
    if (c_RB) c_RB->SetKinematic(true);
    if (Platform::Entity* surface = Carrier(Hit.rigidbodyEntity.Get()); surface && surface != &GetEntity())
      GetEntity().SetParent(surface, true);
    return;
  }
  if (!c_Partical_System) return;
  const bool kinematic = c_RB && c_RB->IsKinematic();
  if (kinematic) {
    if (c_Partical_System->IsPlaying()) c_Partical_System->Stop();
  } else if (!c_Partical_System->IsPlaying()) {
    c_Partical_System->Play();
  }
}

void Controll_Object::OnDrawGuides(Platform::GuideDrawer& guides) {
  const Platform::Vec3 at = GetTransform().Position();
  guides.Line(at, at + Platform::Vec3{0, -Ray_Lenght, 0});
}

}  // namespace Com::Vostrane::Player
