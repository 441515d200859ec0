#include "game/house/house_types.h"

#include "game/house/cabinet_controller.h"
#include "game/house/debug_door_toggle.h"
#include "game/house/door.h"
#include "game/house/lamp_flicker.h"
#include "platform/core/type_registry.h"

namespace Com::Vostrane {

void RegisterHouseTypes(Platform::TypeRegistry& registry) {
  registry.RegisterComponent<Environmet::Door>("Door");
  registry.RegisterComponent<Environmet::Cabinet_Controller>("Cabinet_Controller");
  registry.RegisterComponent<Environmet::Debug_Door_Toggle>("Debug_Door_Toggle");
  registry.RegisterComponent<Environmet::Lamp_Flicker>("Lamp_Flicker");
}

}  // namespace Com::Vostrane
