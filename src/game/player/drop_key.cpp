#include "game/player/drop_key.h"
