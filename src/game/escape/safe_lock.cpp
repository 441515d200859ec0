/*
 * Turns the lid between shut and open, flipping isOpen as each turn starts.
 */
#include "game/escape/safe_lock.h"

#include "platform/animation/tween.h"
#include "platform/core/entity.h"

namespace Com::Vostrane::Player {

void Safe_Lock::Fields(Platform::FieldVisitor& v) {
  LOCKBASECLASS::Fields(v);
  v("isOpen", isOpen);
  v("v_Open", v_Open);
}

void Safe_Lock::Controll_Box() {
  // _Timer, the work per frame while locked, is here the turn's seconds.
  Platform::Tween::RotateLocal(&GetEntity(), isOpen ? Platform::Vec3{0, 0, 0} : v_Open, _Timer);
  isOpen = !isOpen;
}

}  // namespace Com::Vostrane::Player
