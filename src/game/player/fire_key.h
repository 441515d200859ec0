// Fire_Key: the on-screen fire key. A click only leaves a request; the key's own
// per-frame step turns it into a one-frame pulse of Cross_Input.isFire, whatever the order of
// the scripts, and only in the touch scheme.
#pragma once

#include "game/shared/ui_button_base_class.h"
#include "platform/core/ref.h"

namespace Com::Vostrane::InputSystem {

class Cross_Input;

class Fire_Key : public UI::UI_BUTTON_BASE_CLASS {
 public:
  Platform::Ref<Cross_Input> s_Input;
  // A press waiting to become a one-frame pulse; a second press before then merges with it.
  bool isCalled = false;

  void What_To_On_Start() override;
  void What_To_Do_On_Click() override;
  void Update() override;
};

}  // namespace Com::Vostrane::InputSystem
