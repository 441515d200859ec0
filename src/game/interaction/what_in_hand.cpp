/*
 * Hands the label to a field visitor under its own name.
 */
#include "game/interaction/what_in_hand.h"

namespace Com::Vostrane::Player {

void What_In_Hand::Fields(Platform::FieldVisitor& v) { v("Object_Name", Object_Name); }

}  // namespace Com::Vostrane::Player
