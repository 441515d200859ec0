#include "game/frontend/frontend_types.h"

#include "platform/core/type_registry.h"

namespace Com::Vostrane {

void RegisterFrontendTypes(Platform::TypeRegistry& registry) {
  (void)registry;
}

}  // namespace Com::Vostrane
