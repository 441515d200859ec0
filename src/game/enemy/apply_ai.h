// Apply_AI: a marker on the enemy's entity; the main-door escape finds the enemy by it and
// switches it and the enemy's agent off.
#pragma once

#include "platform/core/script.h"

namespace Com::Vostrane::EnemySetup {

class Apply_AI : public Platform::Script {};

}  // namespace Com::Vostrane::EnemySetup
