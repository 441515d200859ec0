// Chain_Lock: the chain on the main door; a saw cuts it and it drops to the floor.
#pragma once

#include "game/escape/lockbaseclass.h"

namespace Com::Vostrane::Player {

class Chain_Lock : public LOCKBASECLASS {
 public:
  // Back to the default layer, so the fallen piece no longer counts as part of the door.
  void What_To_Do_IFUNLOCK() override;
};

}  // namespace Com::Vostrane::Player
