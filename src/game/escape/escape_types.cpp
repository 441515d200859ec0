#include "game/escape/escape_types.h"

#include "platform/core/type_registry.h"

namespace Com::Vostrane {

void RegisterEscapeTypes(Platform::TypeRegistry& registry) {
  (void)registry;
}

}  // namespace Com::Vostrane
