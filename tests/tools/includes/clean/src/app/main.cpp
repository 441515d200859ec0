#include "game/enemy/enemy.cpp"
#include "game/shared/state.h"
#include <map>
