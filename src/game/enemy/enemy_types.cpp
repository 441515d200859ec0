/*
 * Gives each enemy script and data asset the name string under which the type registry knows it;
 * the names leave out the namespaces the types come from.
 */
#include "game/enemy/enemy_types.h"

#include "game/enemy/ai_base_class.h"
#include "game/enemy/ai_value.h"
#include "game/enemy/apply_ai.h"
#include "game/enemy/enemy_ai.h"
#include "game/enemy/enemy_case_effect.h"
#include "game/enemy/interactive_sound.h"
#include "game/enemy/piano.h"
#include "platform/core/type_registry.h"

namespace Com::Vostrane {

void RegisterEnemyTypes(Platform::TypeRegistry& registry) {
  registry.RegisterComponent<EnemySetup::AI_BASE_CLASS>("AI_BASE_CLASS");
  // AI_VALUE is a data asset, not a script on an entity, so it goes through RegisterAsset.
  registry.RegisterAsset<EnemySetup::AI_VALUE>("AI_VALUE");
  registry.RegisterComponent<EnemySetup::Apply_AI>("Apply_AI");
  registry.RegisterComponent<EnemySetup::Enemy_AI>("Enemy_AI");
  registry.RegisterComponent<AudioSection::Interactive_Sound>("Interactive_Sound");
  registry.RegisterComponent<Environmet::Piano>("Piano");
  registry.RegisterComponent<Player::Enemy_Case_Effect>("Enemy_Case_Effect");
}

}  // namespace Com::Vostrane
