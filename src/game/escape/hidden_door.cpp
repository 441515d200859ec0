#include "game/escape/hidden_door.h"
