#include "platform/core/math.h"
