#include "game/player/crouch_key.h"
