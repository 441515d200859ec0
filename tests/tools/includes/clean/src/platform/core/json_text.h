#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
