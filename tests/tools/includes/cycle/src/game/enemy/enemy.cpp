#include "game/enemy/enemy.h"
#include "game/game_flow/game_manager.h"
#include "game/player/movement.h"
