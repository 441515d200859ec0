// ContactInfo: what a script hears when one of its entity's colliders starts touching another.
// Its links are Refs, safe to keep: they read as empty once their target is destroyed.
// Depends on core only.
#pragma once

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace Platform {

class Collider;
class Entity;
class Rigidbody;

struct ContactInfo {
  Ref<Collider> thisCollider;  // the collider of the receiving side
  Ref<Collider> collider;      // the other collider
  Ref<Entity> entity;          // the other collider's entity
  Ref<Rigidbody> rigidbody;    // the other collider's rigid body, or null
  Vec3 point;                        // world-space contact point
  Vec3 normal;                       // points from the other collider towards this one
  Vec3 relativeVelocity;             // this side's velocity minus the other's
};

}  // namespace Platform
