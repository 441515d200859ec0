#pragma once
#include "platform/core/script.h"
