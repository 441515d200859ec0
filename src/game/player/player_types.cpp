#include "game/player/player_types.h"

#include "platform/core/type_registry.h"

namespace Com::Vostrane {

void RegisterPlayerTypes(Platform::TypeRegistry& registry) {
  (void)registry;
}

}  // namespace Com::Vostrane
