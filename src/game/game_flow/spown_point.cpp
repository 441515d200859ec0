#include "game/game_flow/spown_point.h"
