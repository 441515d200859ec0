// Control_Key_Button: one row of the controls panel: shows the key its control is on (or that
// it waits for a key) and, clicked, makes the panel wait for the new key.
#pragma once

#include <string>

#include "game/shared/ui_button_base_class.h"

namespace Platform {
class TextLabel;
}

namespace Com::Vostrane::UI {

class Controls_Panel;

class Control_Key_Button : public UI_BUTTON_BASE_CLASS {
 public:
  // "Action", "Drop", "Crouch" or "Fire".
  std::string _Control;
  Platform::Ref<Platform::TextLabel> _Key_Text;

  void Fields(Platform::FieldVisitor& v) override;
  void Update() override;
  void What_To_Do_On_Click() override;

 private:
  // -1 when `_Control` names no control.
  int Index() const;
};

}  // namespace Com::Vostrane::UI
