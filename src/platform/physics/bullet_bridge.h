// Internal to the physics module: Bullet includes, conversions and the records that tie our
// components to Bullet objects. Never included outside src/platform/physics.
#pragma once

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/core/math.h"

namespace Platform {

class Collider;
class Rigidbody;
struct BodyRecord;

inline btVector3 ToBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.x(), q.y(), q.z(), q.w()); }
inline btTransform ToBt(Vec3 p, Quat q) { return btTransform(ToBt(q), ToBt(p)); }

// A built shape and whatever it borrows (mesh triangles); the shape goes first.
struct ColliderShape {
  std::unique_ptr<btTriangleMesh> mesh;
  std::unique_ptr<btCollisionShape> shape;
  ~ColliderShape() { shape.reset(); }
};

// Filter groups: everything collides with dynamic bodies; static, kinematic, trigger and
// character objects do not collide with each other. Queries use the dynamic group.
constexpr int kGroupDynamic = 1;
constexpr int kGroupFixed = 2;

// user index of a btCollisionObject: which record its user pointer holds.
constexpr int kOwnerCollider = 1;
constexpr int kOwnerBody = 2;

struct ColliderRecord {
  Collider* collider = nullptr;
  ColliderShape shape;
  // Set when the collider has a Bullet object of its own (static, trigger, character).
  std::unique_ptr<btCollisionObject> object;
  // Set when the collider is a child of a body's compound shape.
  BodyRecord* body = nullptr;
  int childIndex = -1;
  Vec3 builtScale{1, 1, 1};
  bool builtForDynamic = false;
  bool shapeDirty = true;
  bool attached = false;
  uint64_t poseStamp = ~0ull;
};

struct BodyRecord {
  Rigidbody* body = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> rb;
  std::vector<ColliderRecord*> children;
  // Entity pose to body pose. A body with one collider carries that collider's shape itself
  // (Bullet's continuous detection skips compounds), posed at the collider's centre.
  btTransform offset = btTransform::getIdentity();
  bool dirty = true;
  bool inWorld = false;
  uint64_t poseStamp = ~0ull;
};

// Changes whenever the local pose of the entity or any parent changes, or it is re-parented.
uint64_t PoseStamp(const class Entity& e);

}  // namespace Platform
