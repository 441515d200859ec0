// Exit: quits the game.
#pragma once

#include "game/shared/ui_button_base_class.h"

namespace Com::Vostrane::UI {

class Exit : public UI_BUTTON_BASE_CLASS {
 public:
  void What_To_Do_On_Click() override;
};

}  // namespace Com::Vostrane::UI
