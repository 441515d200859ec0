#include "game/escape/escape_types.h"

#include "game/escape/garage_shutter.h"
#include "game/escape/main_door_controller.h"
#include "platform/core/type_registry.h"

namespace Com::Vostrane {

void RegisterEscapeTypes(Platform::TypeRegistry& registry) {
  registry.RegisterComponent<Player::Main_Door_Controller>("Main_Door_Controller");
  registry.RegisterComponent<Player::Garage_Shutter>("Garage_Shutter");
}

}  // namespace Com::Vostrane
