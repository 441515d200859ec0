// Load_UI: a panel switch of the menu; one panel slides out, the other in.
#pragma once

#include "game/shared/ui_button_base_class.h"

namespace Platform {
class RectTransform;
}

namespace Com::Vostrane::UI {

class Load_UI : public UI_BUTTON_BASE_CLASS {
 public:
  Platform::Ref<Platform::RectTransform> Hide_Canvas;
  Platform::Ref<Platform::RectTransform> Show_Canvas;

  void Fields(Platform::FieldVisitor& v) override;
  void What_To_Do_On_Click() override;
};

}  // namespace Com::Vostrane::UI
