// RoutePlayer for the tests: a seeded world with the real level loaded in `mode`, played by the
// game's own autoplay player (input only; see app/autoplay/route_player.h).
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/autoplay/route_player.h"
#include "game/game_types.h"
#include "game/interaction/call_methods.h"
#include "game/interaction/left_hand.h"
#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"

namespace Route {

// Built before the player, which keeps a reference to the world.
struct LevelWorld {
  LevelWorld(uint64_t seed, const std::string& mode) {
    Com::Vostrane::RegisterGameTypes();
    Platform::WorldOptions o;
    o.seeded = true;
    o.seed = seed;
    world = std::make_unique<Platform::World>(o);
    world->Settings().SetString("GameMod", mode);
    loaded = world->LoadScene("01_Level");
  }
  std::unique_ptr<Platform::World> world;
  bool loaded = false;
};

class RoutePlayer : private LevelWorld, public App::Autoplay::RoutePlayer {
 public:
  explicit RoutePlayer(uint64_t seed, const std::string& mode = "Practice")
      : LevelWorld(seed, mode), App::Autoplay::RoutePlayer(*world) {
    EXPECT_TRUE(loaded) << world->LastError();
    if (loaded) {
      EXPECT_TRUE(Bind()) << Why();
    }
  }
};

}  // namespace Route
