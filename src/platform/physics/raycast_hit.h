// RaycastHit: the nearest hit of a ray cast. Depends on core math only.
#pragma once

#include "platform/core/math.h"

namespace Platform {

class Collider;
class Entity;
class Rigidbody;

struct RaycastHit {
  Collider* collider = nullptr;
  Entity* entity = nullptr;           // the collider's entity
  // The rigid body's entity, or the collider's entity when it has no body: the "thing" hit.
  Entity* rigidbodyEntity = nullptr;
  Rigidbody* rigidbody = nullptr;
  Vec3 point;
  Vec3 normal;
  float distance = 0;
};

}  // namespace Platform
