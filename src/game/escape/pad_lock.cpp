#include "game/escape/pad_lock.h"
