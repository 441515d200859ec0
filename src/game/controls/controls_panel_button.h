// Controls_Panel_Button: the controls panel's other buttons. "Open" (on the settings panel)
// swaps the settings panel for the controls panel; "Back" returns; "Defaults" puts every
// control back on its first key.
#pragma once

#include <string>

#include "game/shared/ui_button_base_class.h"

namespace Com::Vostrane::UI {

class Controls_Panel_Button : public UI_BUTTON_BASE_CLASS {
 public:
  std::string _Action;  // "Open", "Back" or "Defaults"
  // Open only: the panel it is on and the controls panel.
  Platform::Ref<Platform::Entity> _Settings_Panel;
  Platform::Ref<Platform::Entity> _Controls_Panel;

  void Fields(Platform::FieldVisitor& v) override;
  void What_To_Do_On_Click() override;
};

}  // namespace Com::Vostrane::UI
