// Game_State: the part of the game manager that the player and the enemy read (the mode and
// whether the game has started, or the intro or an escape is running). GameManager derives from it, so the lower
// subsystems find "the first GameManager" through this type without including game_flow.
#pragma once

#include "platform/core/script.h"

namespace Com::Vostrane::Manager {

class Game_State : public Platform::Script {
 public:
  bool isCutScene = false;
  bool isGameStart = false;
  bool isEscape = false;
  bool isPractice = false;
  bool isEasy = false;
  bool isHard = false;
};

}  // namespace Com::Vostrane::Manager
