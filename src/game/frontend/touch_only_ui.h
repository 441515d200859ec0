// Touch_Only_UI: hides its entity before the first frame unless the controls are in the touch
// scheme, so a computer player never sees an on-screen control that does nothing.
#pragma once

#include "platform/core/script.h"

namespace Com::Vostrane::UI {

class Touch_Only_UI : public Platform::Script {
 public:
  void Start() override;
};

}  // namespace Com::Vostrane::UI
