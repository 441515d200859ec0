#include "game/game_types.h"

#include "game/demo/demo_spawner.h"
#include "game/demo/demo_spinner.h"
#include "platform/core/type_registry.h"

namespace Com::Vostrane {

void RegisterGameTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  Platform::RegisterPlatformTypes();
  auto& r = Platform::TypeRegistry::Global();
  r.RegisterComponent<Demo::Demo_Spinner>("Demo_Spinner");
  r.RegisterComponent<Demo::Demo_Spawner>("Demo_Spawner");
}

}  // namespace Com::Vostrane
