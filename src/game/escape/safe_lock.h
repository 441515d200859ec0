// Safe_Lock: the safe, locked with its key; once released its door opens and shuts with the hot key.
// The script sits on the lid itself (its hinge), which turns between rotation zero (shut) and
// v_Open over _Timer seconds.
#pragma once

#include "game/escape/lockbaseclass.h"
#include "platform/core/math.h"

namespace Com::Vostrane::Player {

class Safe_Lock : public LOCKBASECLASS {
 public:
  bool isOpen = false;
  // The open lid's local rotation, Euler degrees.
  Platform::Vec3 v_Open;

  void Fields(Platform::FieldVisitor& v) override;
  // Opens a shut lid or shuts an open one; a running turn is not stopped first.
  void Controll_Box();
};

}  // namespace Com::Vostrane::Player
