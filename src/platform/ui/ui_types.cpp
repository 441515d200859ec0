#include "platform/ui/ui_types.h"

#include "platform/core/type_registry.h"

namespace Platform {

void RegisterUiTypes(TypeRegistry& registry) {
  (void)registry;
}

}  // namespace Platform
