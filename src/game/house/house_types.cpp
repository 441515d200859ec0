#include "game/house/house_types.h"

#include "game/house/cabinet_controller.h"
#include "game/house/door.h"
#include "platform/core/type_registry.h"

namespace Com::Vostrane {

void RegisterHouseTypes(Platform::TypeRegistry& registry) {
  registry.RegisterComponent<Environmet::Door>("Door");
  registry.RegisterComponent<Environmet::Cabinet_Controller>("Cabinet_Controller");
}

}  // namespace Com::Vostrane
