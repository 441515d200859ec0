/*
 * Hands the position and rotation to a field visitor under their own names.
 */
#include "game/interaction/hand_object_position.h"

namespace Com::Vostrane::Player {

void Hand_Object_Position::Fields(Platform::FieldVisitor& v) {
  v("_Position_Value", _Position_Value);
  v("_Rotation_Value", _Rotation_Value);
}

}  // namespace Com::Vostrane::Player
