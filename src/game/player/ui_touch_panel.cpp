#include "game/player/ui_touch_panel.h"
