#include "game/shared/state.h"
#include "platform/navigation/agent.h"
#include <vector>
#include <cmath>
