// ContactInfo: what a script hears when one of its entity's colliders starts touching another.
// Depends on core math only.
#pragma once

#include "platform/core/math.h"

namespace Platform {

class Collider;
class Entity;
class Rigidbody;

struct ContactInfo {
  Collider* thisCollider = nullptr;  // the collider of the receiving side
  Collider* collider = nullptr;      // the other collider
  Entity* entity = nullptr;          // the other collider's entity
  Rigidbody* rigidbody = nullptr;    // the other collider's rigid body, or null
  Vec3 point;                        // world-space contact point
  Vec3 normal;                       // points from the other collider towards this one
  Vec3 relativeVelocity;             // this side's velocity minus the other's
};

}  // namespace Platform
