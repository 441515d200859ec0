// PadLock: the padlock on the main door, opened with the padlock key. Its release is all the
// base does (a rigid body, if the level gives it one, lets it fall).
#pragma once

#include "game/escape/lockbaseclass.h"

namespace Com::Vostrane::Player {

class PadLock : public LOCKBASECLASS {};

}  // namespace Com::Vostrane::Player
