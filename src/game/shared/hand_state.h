// Hand_State: what the escape routes need of the player's hand (whether it holds anything, and
// letting go). Left_Hand derives from it, so the garage shutter can drop the bomb from the hand
// without including the interaction subsystem, which itself uses the escape scripts.
#pragma once

#include "platform/core/script.h"

namespace Com::Vostrane::Player {

class Hand_State : public Platform::Script {
 public:
  bool isHand_Empty = false;

  virtual void Drop_Object() = 0;
};

}  // namespace Com::Vostrane::Player
