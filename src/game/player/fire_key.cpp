#include "game/player/fire_key.h"
