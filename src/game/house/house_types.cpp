#include "game/house/house_types.h"

#include "platform/core/type_registry.h"

namespace Com::Vostrane {

void RegisterHouseTypes(Platform::TypeRegistry& registry) {
  (void)registry;
}

}  // namespace Com::Vostrane
