// MoreGame: opens the store page of the maker's other games, an address fixed in the build.
#pragma once

#include "game/shared/ui_button_base_class.h"

namespace Com::Vostrane::UI {

class MoreGame : public UI_BUTTON_BASE_CLASS {
 public:
  void What_To_Do_On_Click() override;
};

}  // namespace Com::Vostrane::UI
