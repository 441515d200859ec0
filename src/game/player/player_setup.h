// Player_Setup: the player's controller under another name; it behaves exactly as Movement.
#pragma once

#include "game/player/movement.h"

namespace Com::Vostrane::Player {

class Player_Setup : public Movement {
 public:
  Player_Setup() { isMove = true; }
};

}  // namespace Com::Vostrane::Player
