// Hands_On: the interaction controller as the escape routes see it: the way to the player's
// hand. Call_Methods derives from it (see Hand_State for why).
#pragma once

#include "platform/core/script.h"

namespace Com::Vostrane::Player {

class Hand_State;

class Hands_On : public Platform::Script {
 public:
  // The hand found among the player's descendants, or none.
  virtual Hand_State* Hand() const = 0;
};

}  // namespace Com::Vostrane::Player
