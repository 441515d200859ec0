#include "game/game_flow/game_flow_types.h"

#include "platform/core/type_registry.h"

namespace Com::Vostrane {

void RegisterGameFlowTypes(Platform::TypeRegistry& registry) {
  (void)registry;
}

}  // namespace Com::Vostrane
