/*
 * Start fixes the pixel point, Update casts through it and stores the flag and the hit together,
 * and Read_Hited answers from that pair, so its answer is as old as the last Update.
 */
#include "game/interaction/read_ray.h"

#include "platform/core/device.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/guide_drawer.h"

namespace Com::Vostrane::Player {

void Read_Ray::Fields(Platform::FieldVisitor& v) {
  v("Ray_Range", Ray_Range);
  v("mLayer", mLayer);
}

void Read_Ray::Start() {
  const Platform::Device& device = GetWorld().GetDevice();
  // A 1920 by 1080 screen gives (960, 540).
  ScreenCenterPoint = Platform::Vec2{device.ScreenWidth() * 0.5f, device.ScreenHeight() * 0.5f};
}

void Read_Ray::Update() {
  Platform::World& world = GetWorld();
  Platform::Camera* cam = Platform::Camera::Main(world);
  if (!cam) {
    // Without a camera the previous frame's hit would otherwise stay readable.
    isObject = false;
    Hited_Object = {};
    return;
  }
  ray = cam->ScreenPointToRay(ScreenCenterPoint);
  Hited_Object = {};
  isObject = Platform::Physics::Raycast(world, ray, Ray_Range, mLayer, Hited_Object);
}

Platform::Entity* Read_Ray::Read_Hited() const {
  if (!isObject) return nullptr;
  return Hited_Object.rigidbodyEntity.Get();
}

void Read_Ray::OnDrawGuides(Platform::GuideDrawer& guides) {
  Platform::Camera* cam = Platform::Camera::Main(GetWorld());
  if (!cam) return;
  const Platform::Transform& t = cam->GetTransform();
  // Drawn along the camera's forward axis rather than from the stored ray, so it needs no earlier
  // Update.
  guides.Line(t.Position(), t.Position() + t.Forward() * Ray_Range, Platform::Color{1, 0, 0, 1});
}

}  // namespace Com::Vostrane::Player
