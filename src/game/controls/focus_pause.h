// Focus_Pause: the level pauses itself when its window loses the focus or the system is about
// to send the game to the background, through the settings key as if the player had pressed
// Escape. Only where the settings key could be pressed (shown, not already paused); it never
// resumes by itself, the player does. Headless runs have no window and never pause this way.
#pragma once

#include "platform/core/script.h"

namespace Com::Vostrane::InputSystem {

class Focus_Pause : public Platform::Script {
 public:
  void Update() override;
};

}  // namespace Com::Vostrane::InputSystem
