#include "game/escape/garage_shutter.h"
