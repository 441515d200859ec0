#include "game/player/movement.h"
#include "game/enemy/enemy.h"
