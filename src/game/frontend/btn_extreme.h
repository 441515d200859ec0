// BTN_Extreme: starts the designer-set scene in the hard mode.
#pragma once

#include <string>

#include "game/shared/ui_button_base_class.h"

namespace Platform {
class Image;
}

namespace Com::Vostrane::UI {

class Load_Scene;

class BTN_Extreme : public UI_BUTTON_BASE_CLASS {
 public:
  Platform::Ref<Load_Scene> s_Load_Scene;
  Platform::Ref<Platform::Image> s_TR_Image;
  std::string Scene_Name;

  void Fields(Platform::FieldVisitor& v) override;
  void What_To_Do_On_Click() override;
};

}  // namespace Com::Vostrane::UI
