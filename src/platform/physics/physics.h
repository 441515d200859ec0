// Physics: the queries game code calls, on the World's physics world (created on demand).
//   RaycastHit hit;
//   if (Physics::Raycast(world, ray, 2.0f, mask, hit)) use(hit.rigidbodyEntity);
// Masks are layer masks of the colliders' entities; LayerTable::DefaultRaycastLayers() is
// every layer but the ignore-ray-cast one. Triggers are hit unless asked otherwise.
// Colliders added, removed, switched or resized count at once; colliders moved by game code
// count where they are from the next physics step on (dynamic bodies: where physics put them).
#pragma once

#include <vector>

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/physics/raycast_hit.h"

namespace Platform {

class Collider;
class World;

namespace Physics {

// Nearest hit within `maxDistance` along the ray.
bool Raycast(World& world, const Ray& ray, float maxDistance, LayerMask mask, RaycastHit& out,
             bool hitTriggers = true);
// Any hit within `maxDistance`.
bool Raycast(World& world, const Ray& ray, float maxDistance, LayerMask mask,
             bool hitTriggers = true);
// Colliders overlapping a sphere, appended to `out` once each; returns how many were appended.
int OverlapSphere(World& world, Vec3 center, float radius, LayerMask mask,
                  std::vector<Collider*>& out, bool hitTriggers = true);
// Colliders overlapping a world-aligned box.
int OverlapBox(World& world, Vec3 center, Vec3 halfExtents, LayerMask mask,
               std::vector<Collider*>& out, bool hitTriggers = true);
// Whether anything overlaps.
bool CheckSphere(World& world, Vec3 center, float radius, LayerMask mask, bool hitTriggers = true);
bool CheckBox(World& world, Vec3 center, Vec3 halfExtents, LayerMask mask, bool hitTriggers = true);

}  // namespace Physics
}  // namespace Platform
