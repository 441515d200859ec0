/*
 * Gives the registry the text names of the level's scripts and of its intro asset.
 */
#include "game/game_flow/game_flow_types.h"

#include "game/game_flow/cut_scenes.h"
#include "game/game_flow/game_manager.h"
#include "game/game_flow/spown_point.h"
#include "platform/core/type_registry.h"

namespace Com::Vostrane {

void RegisterGameFlowTypes(Platform::TypeRegistry& registry) {
  registry.RegisterComponent<Manager::GameManager>("GameManager");
  registry.RegisterComponent<Player::SpownPoint>("SpownPoint");
  // An asset, not a component: the intro's state belongs to no single entity.
  registry.RegisterAsset<ScriptableSetup::CutScenes>("CutScenes");
}

}  // namespace Com::Vostrane
