// UI_BUTTON_BASE_CLASS: the base of every clickable button (menu buttons, the extra-life
// offer, the on-screen action keys). It records the button's resting height before its first
// frame, and on each click plays the shared press effect, then the subclass's click action.
// Subclasses fill in the two hooks.
#pragma once

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"

namespace Com::Vostrane::UI {

class UI_Effect;

class UI_BUTTON_BASE_CLASS : public Platform::Script {
 public:
  Platform::Ref<Com::Vostrane::UI::UI_Effect> UI_Effect;
  float _Current_Y = 0;

  void Fields(Platform::FieldVisitor& v) override;
  void Start() override;
  void OnPointerClick(const Platform::PointerEventData& data) override;

  virtual void What_To_On_Start() {}
  virtual void What_To_Do_On_Click() {}

 private:
  void Click();
};

}  // namespace Com::Vostrane::UI
