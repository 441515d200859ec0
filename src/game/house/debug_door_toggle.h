// Debug_Door_Toggle: a stand-in for the interaction controller until it exists. The action key
// opens or closes the door or cabinet part in the middle of the view, within reach.
#pragma once

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"

namespace Com::Vostrane::InputSystem {
class Cross_Input;
}

namespace Com::Vostrane::Environmet {

class Debug_Door_Toggle : public Platform::Script {
 public:
  float Reach = 2.5f;
  Platform::LayerMask l_Interactable = Platform::LayerMask::All();

  void Fields(Platform::FieldVisitor& v) override {
    v("Reach", Reach);
    v("l_Interactable", l_Interactable);
  }
  void Update() override;

  // The door or cabinet part the view's centre rests on: toggles its request. False when
  // nothing of the kind is within reach.
  bool ToggleInView();

 private:
  Platform::Ref<InputSystem::Cross_Input> s_Input;
};

}  // namespace Com::Vostrane::Environmet
