// RaycastHit: the nearest hit of a ray cast. Its links are Refs: a hit kept across frames reads
// as empty once what it hit is destroyed. Depends on core only.
#pragma once

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace Platform {

class Collider;
class Entity;
class Rigidbody;

struct RaycastHit {
  Ref<Collider> collider;
  Ref<Entity> entity;  // the collider's entity
  // The rigid body's entity, or the collider's entity when it has no body: the "thing" hit.
  Ref<Entity> rigidbodyEntity;
  Ref<Rigidbody> rigidbody;
  Vec3 point;
  Vec3 normal;
  float distance = 0;
};

}  // namespace Platform
