#include "game/interaction/interaction_types.h"

#include "platform/core/type_registry.h"

namespace Com::Vostrane {

void RegisterInteractionTypes(Platform::TypeRegistry& registry) {
  (void)registry;
}

}  // namespace Com::Vostrane
