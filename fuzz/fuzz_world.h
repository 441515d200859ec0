// What the fuzz targets share: one world for the whole run, with every game type registered
// and the shipped assets to refer to, and a quiet log.
#pragma once

#include <string>

#include "game/game_types.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

inline Platform::World& FuzzWorld() {
  static Platform::World* world = [] {
    Com::Vostrane::RegisterGameTypes();
    Platform::WorldOptions o;
    o.assetsDir = std::string(HX_SOURCE_DIR) + "/assets";
    o.seeded = true;
    o.seed = 1;
    o.headless = true;
    return new Platform::World(o);
  }();
  return *world;
}

// Every refusal is logged; millions of them would only slow the run down.
inline void QuietLog() {
  static const bool quiet = (Platform::Log::SetEchoToStderr(false), true);
  (void)quiet;
}
