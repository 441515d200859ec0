// Interactive: a marker the level may put on things the player can use; nothing refers to it.
#pragma once

#include "platform/core/script.h"

namespace Com::Vostrane::Player {

class Interactive : public Platform::Script {};

}  // namespace Com::Vostrane::Player
