// Unlock_Key: the on-screen unlock key, held while working a lock.
// Only its links exist so far; its press handling comes with the on-screen
// controls.
#pragma once

#include "platform/core/ref.h"
#include "platform/core/script.h"

namespace Com::Vostrane::InputSystem {

class Cross_Input;

class Unlock_Key : public Platform::Script {
 public:
  Platform::Ref<Cross_Input> s_Input;
};

}  // namespace Com::Vostrane::InputSystem
