// ControllerHit: a collider the character body touched during one Move(). Its links are Refs,
// safe to keep: they read as empty once their target is destroyed. Depends on core only.
#pragma once

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace Platform {

class CharacterBody;
class Collider;
class Entity;
class Rigidbody;

struct ControllerHit {
  Ref<CharacterBody> controller;
  Ref<Collider> collider;
  Ref<Entity> entity;        // the touched collider's entity
  Ref<Rigidbody> rigidbody;  // the touched collider's rigid body, or null
  Vec3 point;                      // world-space contact point
  Vec3 normal;                     // surface normal at the point, towards the character
  Vec3 moveDirection;              // unit direction of the move that touched it
  float moveLength = 0;            // length of that whole move
};

}  // namespace Platform
