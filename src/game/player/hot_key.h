// Hot_Key: the on-screen action key (pick up, use, open).
// Only its links and request flag exist so far; its press handling comes with the on-screen
// controls.
#pragma once

#include "platform/core/ref.h"
#include "platform/core/script.h"

namespace Com::Vostrane::InputSystem {

class Cross_Input;

class Hot_Key : public Platform::Script {
 public:
  Platform::Ref<Cross_Input> s_Input;
  // A press waiting to become a one-frame pulse.
  bool isCalled = false;
};

}  // namespace Com::Vostrane::InputSystem
