/*
 * Gives the registry a text name for each script class of the player subsystem, in one function
 * that the caller runs with its own registry. Each name is the bare class name without its
 * namespace, so names have to stay distinct across the namespaces used here.
 */
#include "game/player/player_types.h"

#include "game/player/back_key.h"
#include "game/player/cross_input.h"
#include "game/player/crouch_key.h"
#include "game/player/drop_key.h"
#include "game/player/fire_key.h"
#include "game/player/hot_key.h"
#include "game/player/movement.h"
#include "game/player/player_setup.h"
#include "game/player/setting_key.h"
#include "game/player/touch_pad.h"
#include "game/player/touch_panel.h"
#include "game/player/ui_touch_panel.h"
#include "game/player/unlock_key.h"
#include "platform/core/type_registry.h"

namespace Com::Vostrane {

void RegisterPlayerTypes(Platform::TypeRegistry& registry) {
  registry.RegisterComponent<InputSystem::Cross_Input>("Cross_Input");
  registry.RegisterComponent<InputSystem::TouchPad>("TouchPad");
  registry.RegisterComponent<InputSystem::Touch_Panel>("Touch_Panel");
  // Declared in the global namespace, hence no InputSystem qualifier.
  registry.RegisterComponent<UI_Touch_Panel>("UI_Touch_Panel");
  registry.RegisterComponent<InputSystem::Hot_Key>("Hot_Key");
  registry.RegisterComponent<InputSystem::Unlock_Key>("Unlock_Key");
  registry.RegisterComponent<InputSystem::Fire_Key>("Fire_Key");
  registry.RegisterComponent<InputSystem::Drop_Key>("Drop_Key");
  registry.RegisterComponent<InputSystem::Crouch_Key>("Crouch_Key");
  registry.RegisterComponent<InputSystem::Setting_Key>("Setting_Key");
  registry.RegisterComponent<InputSystem::Back_Key>("Back_Key");
  registry.RegisterComponent<Player::Movement>("Movement");
  // Derives from Movement but has its own entry, so each name stands for its own class.
  registry.RegisterComponent<Player::Player_Setup>("Player_Setup");
}

}  // namespace Com::Vostrane
