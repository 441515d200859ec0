#include "game/game_flow/game_manager.h"

#include "game/enemy/enemy.h"
