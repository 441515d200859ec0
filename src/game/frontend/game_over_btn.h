// GameOver_BTN: the give-up button of the extra-life offer; it runs the quick game over on its
// own script, so it must stay active until the menu loads.
#pragma once

#include "game/shared/ui_button_base_class.h"
#include "platform/core/ref.h"

namespace Com::Vostrane::Manager {
class GameManager;
}

namespace Com::Vostrane::UI {

class GameOver_BTN : public UI_BUTTON_BASE_CLASS {
 public:
  Platform::Ref<Manager::GameManager> _Game_Manager;

  void What_To_On_Start() override;
  void What_To_Do_On_Click() override;
};

}  // namespace Com::Vostrane::UI
