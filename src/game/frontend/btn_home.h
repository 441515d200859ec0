// BTN_Home: back to the main menu from the paused level. It clears the pause flag first, so the
// internet check lets time run and the fade-out can play.
#pragma once

#include "game/shared/ui_button_base_class.h"

namespace Platform {
class Image;
}

namespace Com::Vostrane::UI {

class Load_Scene;

class BTN_Home : public UI_BUTTON_BASE_CLASS {
 public:
  Platform::Ref<Load_Scene> s_Load_Scene;
  Platform::Ref<Platform::Image> TR_Image;

  void Fields(Platform::FieldVisitor& v) override;
  void What_To_Do_On_Click() override;
};

}  // namespace Com::Vostrane::UI
