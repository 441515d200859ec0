#pragma once
#include <btBulletDynamicsCommon.h>
#include "platform/core/json_text.h"
