// PhysicsWorld: the Bullet world of a World (a System, created when the first collider or
// rigid body goes live). Each fixed step it brings Bullet in line with the scene (new, removed
// and moved colliders, kinematic poses), steps once, writes dynamic poses back to their
// entities and then sends contact-begin events to the scripts of the touching entities.
// Queries are in physics.h. Depends on core; Bullet types never leave the .cpp.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/system.h"
#include "platform/physics/raycast_hit.h"

class btCollisionWorld;
class btDiscreteDynamicsWorld;

namespace Platform {

class CharacterBody;
class Collider;
class Rigidbody;

class PhysicsWorld final : public System {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  int Order() const override { return -100; }
  void FixedStep(float dt) override;
  void BeforeSceneUnload() override;

  Vec3 Gravity() const { return gravity_; }
  void SetGravity(Vec3 g);

  // Queries (see physics.h for the friendly forms). `mask` filters by the collider entity's
  // layer; triggers are seen unless `hitTriggers` is false.
  bool Raycast(const Ray& ray, float maxDistance, LayerMask mask, RaycastHit& out,
               bool hitTriggers = true);
  // Appends each collider overlapping the sphere / world-aligned box once; returns how many
  // it appended. Touching at the border (no overlap) does not count.
  int OverlapSphere(Vec3 center, float radius, LayerMask mask, std::vector<Collider*>& out,
                    bool hitTriggers = true);
  int OverlapBox(Vec3 center, Vec3 halfExtents, LayerMask mask, std::vector<Collider*>& out,
                 bool hitTriggers = true);

  // Brings Bullet in line with the scene now (the step does this itself).
  void Sync();

  // Used by the components.
  void Register(Collider& c);
  void Unregister(Collider& c);
  void Register(Rigidbody& b);
  void Unregister(Rigidbody& b);
  void MarkShapeDirty(Collider& c);
  void MarkBodyDirty(Rigidbody& b);
  btDiscreteDynamicsWorld& Bullet();

  struct Impl;
  Impl& GetImpl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
  Vec3 gravity_{0, -9.81f, 0};
};

}  // namespace Platform
