#include "platform/physics/physics_types.h"

#include "platform/core/type_registry.h"

namespace Platform {

void RegisterPhysicsTypes(TypeRegistry& registry) {
  (void)registry;
}

}  // namespace Platform
