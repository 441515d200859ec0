// ControllerHit: a collider the character body touched during one Move().
// Depends on core math only.
#pragma once

#include "platform/core/math.h"

namespace Platform {

class CharacterBody;
class Collider;
class Entity;
class Rigidbody;

struct ControllerHit {
  CharacterBody* controller = nullptr;
  Collider* collider = nullptr;
  Entity* entity = nullptr;        // the touched collider's entity
  Rigidbody* rigidbody = nullptr;  // the touched collider's rigid body, or null
  Vec3 point;                      // world-space contact point
  Vec3 normal;                     // surface normal at the point, towards the character
  Vec3 moveDirection;              // unit direction of the move that touched it
  float moveLength = 0;            // length of that whole move
};

}  // namespace Platform
