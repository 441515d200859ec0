#include "game/enemy/enemy_types.h"

#include "game/enemy/ai_base_class.h"
#include "game/enemy/ai_value.h"
#include "game/enemy/apply_ai.h"
#include "platform/core/type_registry.h"

namespace Com::Vostrane {

void RegisterEnemyTypes(Platform::TypeRegistry& registry) {
  registry.RegisterComponent<EnemySetup::AI_BASE_CLASS>("AI_BASE_CLASS");
  registry.RegisterAsset<EnemySetup::AI_VALUE>("AI_VALUE");
  registry.RegisterComponent<EnemySetup::Apply_AI>("Apply_AI");
}

}  // namespace Com::Vostrane
