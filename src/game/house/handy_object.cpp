#include "game/house/handy_object.h"
