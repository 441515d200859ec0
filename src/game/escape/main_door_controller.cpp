#include "game/escape/main_door_controller.h"
