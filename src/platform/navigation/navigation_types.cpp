#include "platform/navigation/navigation_types.h"

#include "platform/core/type_registry.h"

namespace Platform {

void RegisterNavigationTypes(TypeRegistry& registry) {
  (void)registry;
}

}  // namespace Platform
