#include "game/frontend/frontend_types.h"

#include "game/frontend/game_over_btn.h"
#include "game/frontend/start_game.h"
#include "game/frontend/ui_button_base_class.h"
#include "platform/core/type_registry.h"

namespace Com::Vostrane {

void RegisterFrontendTypes(Platform::TypeRegistry& registry) {
  registry.RegisterComponent<UI::GameOver_BTN>("GameOver_BTN");
  registry.RegisterComponent<UI::StartGame>("StartGame");
}

}  // namespace Com::Vostrane
