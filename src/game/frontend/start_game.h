// StartGame: a start button of the main menu. It stores the chosen mode under "GameMod" and
// loads the level. Until the scene transitions exist it loads directly, without the fade.
#pragma once

#include "game/frontend/ui_button_base_class.h"

namespace Com::Vostrane::UI {

class StartGame : public UI_BUTTON_BASE_CLASS {
 public:
  bool isPractice = false;
  bool isHard = false;

  void Fields(Platform::FieldVisitor& v) override;
  void What_To_Do_On_Click() override;
};

}  // namespace Com::Vostrane::UI
