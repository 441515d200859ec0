// BTN_Get_Extra_Life: the extra-life button. A tap shows the rewarded ad and asks the game
// manager for the extra-life reset at once, whether or not an ad could be shown.
#pragma once

#include "game/shared/ui_button_base_class.h"
#include "platform/core/ref.h"

namespace Com::Vostrane::Manager {
class Ad_Manager;
class GameManager;
}  // namespace Com::Vostrane::Manager

namespace Com::Vostrane::UI {

class BTN_Get_Extra_Life : public UI_BUTTON_BASE_CLASS {
 public:
  Platform::Ref<Manager::Ad_Manager> _Manager;
  Platform::Ref<Manager::GameManager> _Game_Manager;

  void Update() override;
  void What_To_Do_On_Click() override;

 private:
  Platform::Sequence Show_Ad_Co();
};

}  // namespace Com::Vostrane::UI
