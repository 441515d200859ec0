// Main_Door_Controller: the main door's escape route. Only the flag the game manager watches
// exists so far; the locks, the escape zone and the escape sequence come with the door work.
#pragma once

#include "platform/core/script.h"

namespace Com::Vostrane::Player {

class Main_Door_Controller : public Platform::Script {
 public:
  // True from the frame the escape sequence starts; never cleared.
  bool isEscapeCo = false;
};

}  // namespace Com::Vostrane::Player
