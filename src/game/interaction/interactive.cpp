#include "game/interaction/interactive.h"
