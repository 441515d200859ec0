#include "game/player/player_setup.h"
