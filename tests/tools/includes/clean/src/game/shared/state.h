#pragma once
#include "platform/core/json_text.h"
