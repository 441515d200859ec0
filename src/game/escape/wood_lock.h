// Wood_Lock: a plank nailed across the main door; a crowbar prises it off and it drops.
#pragma once

#include "game/escape/lockbaseclass.h"

namespace Com::Vostrane::Player {

class Wood_Lock : public LOCKBASECLASS {
 public:
  // Back to the default layer, so the fallen piece no longer counts as part of the door.
  void What_To_Do_IFUNLOCK() override;
};

}  // namespace Com::Vostrane::Player
