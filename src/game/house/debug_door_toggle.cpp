/*
 * Lets the action key work the door or cabinet part in view. Update finds the input script and,
 * while isHotKey is set, ToggleInView casts a ray from the main camera and flips one request flag;
 * the target then moves itself in its own Update.
 */
#include "game/house/debug_door_toggle.h"

#include "game/house/cabinet_controller.h"
#include "game/house/door.h"
#include "game/player/cross_input.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/physics/raycast_hit.h"
#include "platform/render/camera.h"

namespace Com::Vostrane::Environmet {

void Debug_Door_Toggle::Update() {
  // Retried each frame until an input script is found, then kept.
  if (!s_Input) s_Input = GetScene().FindFirst<InputSystem::Cross_Input>();
  if (s_Input && s_Input->isHotKey) ToggleInView();
}

bool Debug_Door_Toggle::ToggleInView() {
  Platform::World& world = GetWorld();
  Platform::Camera* cam = Platform::Camera::Main(world);
  if (!cam) return false;
  Platform::Transform& t = cam->GetTransform();
  Platform::Ray ray{t.Position(), t.Forward()};
  Platform::RaycastHit hit;
  if (!Platform::Physics::Raycast(world, ray, Reach, l_Interactable, hit, false)) return false;
  // The collider's own entity is tried before its rigidbody's, and the parent search lets a hit on
  // a child piece reach the script above it.
  for (Platform::Entity* e : {hit.entity.Get(), hit.rigidbodyEntity.Get()}) {
    if (!e) continue;
    if (auto* door = e->GetComponentInParent<Door>()) {
      door->isDoor_Open = !door->isDoor_Open;
      return true;
    }
    if (auto* part = e->GetComponentInParent<Cabinet_Controller>()) {
      part->isOpen = !part->isOpen;
      return true;
    }
  }
  return false;
}

}  // namespace Com::Vostrane::Environmet
