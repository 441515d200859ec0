#include "game/enemy/apply_ai.h"
