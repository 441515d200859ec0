// Internal to the physics module: the Bullet objects of a PhysicsWorld and the bookkeeping
// the components, the queries and the character body share.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/physics/bullet_bridge.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace Platform {

struct PhysicsWorld::Impl {
  Impl();
  ~Impl();

  // Bullet's default pools hold 4096 contacts and pairs and are touched whole at start (4 MB
  // resident). Past a pool's end Bullet allocates one by one, so smaller pools only cost a
  // busier scene some allocations.
  static btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
  }
  btDefaultCollisionConfiguration config{PoolSizes()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  std::vector<std::unique_ptr<ColliderRecord>> colliders;
  std::vector<std::unique_ptr<BodyRecord>> bodies;
  // Something to attach, detach or rebuild before the next step or query.
  bool topologyDirty = true;
  // A body came or went: every collider looks for its owner again.
  bool ownersDirty = true;
  // Colliders that are new or whose shape changed.
  std::vector<ColliderRecord*> pending;

  // Collider pairs touching after the last step, as ordered serial ids, sorted.
  std::vector<std::pair<uint64_t, uint64_t>> touching;
  std::vector<std::pair<uint64_t, uint64_t>> touchingNext;
  struct NewContact {
    std::pair<uint64_t, uint64_t> key;
    Ref<Collider> a;
    Ref<Collider> b;
    Vec3 point;
    Vec3 normalOnA;  // from b towards a
    Vec3 relativeVelocity;  // a's minus b's
  };
  std::vector<NewContact> newContacts;

  // Query shapes, rebuilt in place so queries never allocate.
  std::unique_ptr<btSphereShape> querySphere;
  std::unique_ptr<btBoxShape> queryBox;
  std::unique_ptr<btCollisionObject> queryObject;
};

// The collider a Bullet object (and compound child index) stands for; null when unknown.
ColliderRecord* ResolveCollider(const btCollisionObject* object, int childIndex);
// Whether a collider passes a query's layer mask and trigger choice.
bool PassesFilter(const ColliderRecord* rec, LayerMask mask, bool hitTriggers);

// Nearest-hit ray callback honouring layer masks, triggers and an object to ignore.
struct FilteredRayCallback : btCollisionWorld::RayResultCallback {
  LayerMask mask;
  bool hitTriggers = true;
  const btCollisionObject* ignore = nullptr;
  ColliderRecord* hitRecord = nullptr;
  btVector3 hitNormal{0, 0, 0};

  bool needsCollision(btBroadphaseProxy* proxy) const override;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override;
};

}  // namespace Platform
