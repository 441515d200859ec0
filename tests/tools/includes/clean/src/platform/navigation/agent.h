#pragma once
#include "platform/physics/body.h"
#include "platform/core/json_text.h"
