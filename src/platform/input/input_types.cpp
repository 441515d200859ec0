#include "platform/input/input_types.h"

#include "platform/core/type_registry.h"

namespace Platform {

void RegisterInputTypes(TypeRegistry& registry) {
  (void)registry;
}

}  // namespace Platform
