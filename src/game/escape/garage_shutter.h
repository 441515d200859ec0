// Garage_Shutter: the garage escape route. Only the flag the game manager watches exists so
// far; the bomb, the blast and the escape sequence come with the garage work.
#pragma once

#include "platform/core/script.h"

namespace Com::Vostrane::Player {

class Garage_Shutter : public Platform::Script {
 public:
  // True once the garage escape sequence has started.
  bool isEscape_Co = false;
};

}  // namespace Com::Vostrane::Player
