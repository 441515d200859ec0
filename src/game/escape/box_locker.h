// Box_Locker: the box, screwed shut; once released its lid opens and shuts with the hot key.
// The script sits on the lid itself (its hinge), which turns between rotation zero (shut) and
// v_Open over _Timer seconds.
#pragma once

#include "game/escape/lockbaseclass.h"
#include "platform/core/math.h"

namespace Com::Vostrane::Player {

class Box_Locker : public LOCKBASECLASS {
 public:
  bool isOpen = false;
  // The open lid's local rotation, Euler degrees.
  Platform::Vec3 v_Open;

  void Fields(Platform::FieldVisitor& v) override;
  // Opens a shut lid or shuts an open one; a running turn is not stopped first.
  void Controll_Box();
};

}  // namespace Com::Vostrane::Player
