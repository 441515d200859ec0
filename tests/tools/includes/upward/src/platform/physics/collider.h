#pragma once
#include <btBulletCollisionCommon.h>
#include "platform/core/math.h"
