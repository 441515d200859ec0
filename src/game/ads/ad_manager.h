// Ad_Manager: the one script that talks to the advertising service. A placeholder for now so
// the level can hold it and the game manager can find it; the placements come later.
#pragma once

#include "platform/core/script.h"

namespace Com::Vostrane::Manager {

class Ad_Manager : public Platform::Script {};

}  // namespace Com::Vostrane::Manager
