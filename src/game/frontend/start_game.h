// StartGame: a start button of the main menu. It stores the chosen mode under "GameMod" and
// fades to the level.
#pragma once

#include "game/shared/ui_button_base_class.h"

namespace Platform {
class Image;
}

namespace Com::Vostrane::UI {

class Load_Scene;

class StartGame : public UI_BUTTON_BASE_CLASS {
 public:
  Platform::Ref<Load_Scene> s_Load_Scene;
  Platform::Ref<Platform::Image> s_TR_Image;
  bool isPractice = false;
  bool isHard = false;

  void Fields(Platform::FieldVisitor& v) override;
  void What_To_Do_On_Click() override;

  // "Practice" wins over "Hard"; neither is "Easy".
  static const char* ModeText(bool practice, bool hard) { return practice ? "Practice" : hard ? "Hard" : "Easy"; }
};

}  // namespace Com::Vostrane::UI
