// UI_Touch_Panel: an empty script the level may attach; it does nothing.
#pragma once

#include "platform/core/script.h"

class UI_Touch_Panel : public Platform::Script {};
