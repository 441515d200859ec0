#include "platform/animation/animation_types.h"

#include "platform/core/type_registry.h"

namespace Platform {

void RegisterAnimationTypes(TypeRegistry& registry) {
  (void)registry;
}

}  // namespace Platform
