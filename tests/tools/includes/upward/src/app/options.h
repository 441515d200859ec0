#pragma once
#include <nlohmann/json.hpp>
#include "game/door/door.h"
