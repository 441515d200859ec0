/*
 * Registers the box, sphere, capsule and mesh colliders, the rigid body and the character body,
 * each under a string equal to its class name. The Collider base has no entry: it is abstract and
 * cannot be created.
 */
#include "platform/physics/physics_types.h"

#include "platform/core/type_registry.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_body.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace Platform {

void RegisterPhysicsTypes(TypeRegistry& registry) {
  registry.RegisterComponent<BoxCollider>("BoxCollider");
  registry.RegisterComponent<SphereCollider>("SphereCollider");
  registry.RegisterComponent<CapsuleCollider>("CapsuleCollider");
  registry.RegisterComponent<MeshCollider>("MeshCollider");
  registry.RegisterComponent<Rigidbody>("Rigidbody");
  registry.RegisterComponent<CharacterBody>("CharacterBody");
}

}  // namespace Platform
