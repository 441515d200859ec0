/*
 * Ties the escape scripts to the names the type registry knows them by, one call per concrete
 * class. LOCKBASECLASS is left out, since it only serves as a base.
 */
#include "game/escape/escape_types.h"

#include "game/escape/box_locker.h"
#include "game/escape/chain_lock.h"
#include "game/escape/code_lock.h"
#include "game/escape/csgo_escape.h"
#include "game/escape/garage_shutter.h"
#include "game/escape/hidden_door.h"
#include "game/escape/lever_on_off.h"
#include "game/escape/main_door_controller.h"
#include "game/escape/pad_lock.h"
#include "game/escape/remote_lock.h"
#include "game/escape/safe_lock.h"
#include "game/escape/wood_lock.h"
#include "platform/core/type_registry.h"

namespace Com::Vostrane {

// Each name is the class name without its namespace, letter for letter, including the small first
// letter of lever_On_Off. The template argument and the string are independent, so renaming a
// class leaves its registered name as it was.
void RegisterEscapeTypes(Platform::TypeRegistry& registry) {
  registry.RegisterComponent<Player::Chain_Lock>("Chain_Lock");
  registry.RegisterComponent<Player::Wood_Lock>("Wood_Lock");
  registry.RegisterComponent<Player::PadLock>("PadLock");
  registry.RegisterComponent<Player::Code_Lock>("Code_Lock");
  registry.RegisterComponent<Player::Remote_Lock>("Remote_Lock");
  registry.RegisterComponent<Player::Box_Locker>("Box_Locker");
  registry.RegisterComponent<Player::Safe_Lock>("Safe_Lock");
  registry.RegisterComponent<Player::Main_Door_Controller>("Main_Door_Controller");
  registry.RegisterComponent<Player::CSGO_Escape>("CSGO_Escape");
  registry.RegisterComponent<Player::Garage_Shutter>("Garage_Shutter");
  registry.RegisterComponent<Player::lever_On_Off>("lever_On_Off");
  // Hidden_Door is declared outside any namespace, unlike the others; the leading :: says so.
  registry.RegisterComponent<::Hidden_Door>("Hidden_Door");
}

}  // namespace Com::Vostrane
