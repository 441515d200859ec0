/*
 * Forwards free-function queries to the world's PhysicsWorld, creating that system on first use.
 * The yes/no forms run the full query and drop its details: the ray form into a local hit, the
 * overlap checks into a shared scratch list.
 */
#include "platform/physics/physics.h"

#include "platform/core/world.h"
#include "platform/physics/physics_world.h"

namespace Platform::Physics {

namespace {
// Scratch for the yes/no checks; keeps its capacity so checks do not allocate.
std::vector<Collider*>& Scratch() {
  // One list per thread, emptied on each call, so a result is only good until the same thread asks
  // for the scratch again.
  static thread_local std::vector<Collider*> v;
  v.clear();
  return v;
}
}  // namespace

bool Raycast(World& world, const Ray& ray, float maxDistance, LayerMask mask, RaycastHit& out,
             bool hitTriggers) {
  return world.GetOrAddSystem<PhysicsWorld>().Raycast(ray, maxDistance, mask, out, hitTriggers);
}

bool Raycast(World& world, const Ray& ray, float maxDistance, LayerMask mask, bool hitTriggers) {
  RaycastHit hit;
  return Raycast(world, ray, maxDistance, mask, hit, hitTriggers);
}

int OverlapSphere(World& world, Vec3 center, float radius, LayerMask mask, std::vector<Collider*>& out,
                  bool hitTriggers) {
  return world.GetOrAddSystem<PhysicsWorld>().OverlapSphere(center, radius, mask, out, hitTriggers);
}

int OverlapBox(World& world, Vec3 center, Vec3 halfExtents, LayerMask mask, std::vector<Collider*>& out,
               bool hitTriggers) {
  return world.GetOrAddSystem<PhysicsWorld>().OverlapBox(center, halfExtents, mask, out, hitTriggers);
}

bool CheckSphere(World& world, Vec3 center, float radius, LayerMask mask, bool hitTriggers) {
  // The overlap returns how many colliders it appended, so one or more means something is there.
  return OverlapSphere(world, center, radius, mask, Scratch(), hitTriggers) > 0;
}

bool CheckBox(World& world, Vec3 center, Vec3 halfExtents, LayerMask mask, bool hitTriggers) {
  return OverlapBox(world, center, halfExtents, mask, Scratch(), hitTriggers) > 0;
}

}  // namespace Platform::Physics
