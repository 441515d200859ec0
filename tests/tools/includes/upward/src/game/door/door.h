#pragma once
#include <string>
#include <SDL.h>
#include "platform/core/scene.h"
#include "app/options.h"
