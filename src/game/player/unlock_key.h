// Unlock_Key: the on-screen unlock key, held while working a lock: Cross_Input.isUnloackKey is
// true from press to release. Works in both schemes; as a button it also plays the press
// effect on a click.
#pragma once

#include "game/shared/ui_button_base_class.h"
#include "platform/core/ref.h"

namespace Com::Vostrane::InputSystem {

class Cross_Input;

class Unlock_Key : public UI::UI_BUTTON_BASE_CLASS {
 public:
  Platform::Ref<Cross_Input> s_Input;

  void What_To_On_Start() override;
  void OnPointerDown(const Platform::PointerEventData& data) override;
  void OnPointerUp(const Platform::PointerEventData& data) override;
};

}  // namespace Com::Vostrane::InputSystem
