#include "game/enemy/enemy_types.h"

#include "platform/core/type_registry.h"

namespace Com::Vostrane {

void RegisterEnemyTypes(Platform::TypeRegistry& registry) {
  (void)registry;
}

}  // namespace Com::Vostrane
