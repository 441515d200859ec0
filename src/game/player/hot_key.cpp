#include "game/player/hot_key.h"
