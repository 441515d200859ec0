// Contact_BTN: opens the contact address; an empty URL opens the build's contact address.
#pragma once

#include <string>

#include "game/shared/ui_button_base_class.h"

namespace Com::Vostrane::UI {

class Contact_BTN : public UI_BUTTON_BASE_CLASS {
 public:
  std::string URL;

  void Fields(Platform::FieldVisitor& v) override;
  void What_To_Do_On_Click() override;
};

}  // namespace Com::Vostrane::UI
