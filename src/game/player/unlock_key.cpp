#include "game/player/unlock_key.h"
