#include "platform/input/input_types.h"

#include "platform/core/type_registry.h"

namespace Platform {

// Input has no components: scenes reach it through the Input facade.
void RegisterInputTypes(TypeRegistry& registry) {
  (void)registry;
}

}  // namespace Platform
