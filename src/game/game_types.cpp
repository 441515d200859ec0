/*
 * Fills the global type registry in one pass: the platform's own types first, then one
 * registration function per subsystem, then two demo components registered directly. A static flag
 * makes every later call return without touching the registry.
 */
#include "game/game_types.h"

#include "game/game_flow/game_flow_types.h"
#include "game/player/player_types.h"
#include "game/interaction/interaction_types.h"
#include "game/escape/escape_types.h"
#include "game/enemy/enemy_types.h"
#include "game/house/house_types.h"
#include "game/frontend/frontend_types.h"
#include "game/ads/ads_types.h"
#include "game/comfort/comfort_types.h"
#include "game/controls/controls_types.h"
#include "game/demo/demo_spawner.h"
#include "game/demo/demo_spinner.h"
#include "platform/core/type_registry.h"

namespace Com::Vostrane {

void RegisterGameTypes() {
  static bool done = false;
  if (done) return;
  // Set before the work begins, so a call made from within one of the registrations below would
  // return at once instead of starting over.
  done = true;
  Platform::RegisterPlatformTypes();
  auto& r = Platform::TypeRegistry::Global();
  RegisterGameFlowTypes(r);
  RegisterPlayerTypes(r);
  RegisterInteractionTypes(r);
  RegisterEscapeTypes(r);
  RegisterEnemyTypes(r);
  RegisterHouseTypes(r);
  RegisterFrontendTypes(r);
  RegisterAdsTypes(r);
  RegisterComfortTypes(r);
  RegisterControlsTypes(r);
  r.RegisterComponent<Demo::Demo_Spinner>("Demo_Spinner");
  r.RegisterComponent<Demo::Demo_Spawner>("Demo_Spawner");
}

}  // namespace Com::Vostrane
