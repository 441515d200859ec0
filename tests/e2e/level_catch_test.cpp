// The real level, headless: a player who stands still is found and caught in Easy mode; in
// Practice nothing ever comes.
#include <gtest/gtest.h>

#include "game/enemy/ai_base_class.h"
#include "game/game_flow/game_manager.h"
#include "game/game_types.h"
#include "game/player/movement.h"
#include "platform/core/world.h"

namespace {

using Com::Vostrane::EnemySetup::AI_BASE_CLASS;
using Com::Vostrane::Manager::GameManager;
using Com::Vostrane::Player::Movement;

// Counted in frames, not seconds: at the 1/60 s step used below, 10 * 60 * 60 is 36000 steps.
constexpr int kTenMinutes = 10 * 60 * 60;

struct Outcome {
  bool caught = false;
  // The step of the catch, counted from 1; without a catch the loop leaves it at maxFrames + 1.
  int frame = 0;
  bool enemyEverActive = false;
  Platform::Vec3 playerStart, playerEnd;
};

Outcome PlayStandingStill(const std::string& mode, uint64_t seed, int maxFrames) {
  Com::Vostrane::RegisterGameTypes();
  Platform::WorldOptions o;
  o.seeded = true;
  o.seed = seed;
  Platform::World world(o);
  world.Settings().SetString("GameMod", mode);
  EXPECT_TRUE(world.LoadScene("01_Level")) << world.LastError();
  Outcome run;
  auto* player = world.GetScene().FindFirst<Movement>();
  // ASSERT_NE needs a void function, so this records the failure and the return below avoids the
  // null pointer.
  EXPECT_NE(player, nullptr);
  if (!player) return run;
  run.playerStart = player->GetTransform().Position();
  for (run.frame = 1; run.frame <= maxFrames; ++run.frame) {
    world.Step(1.0f / 60);
    // Looked up afresh each step; if no entity has the component, the last lookup leaves this null
    // and both checks below are skipped.
    AI_BASE_CLASS* ai = nullptr;
    for (auto& e : world.GetScene().Entities())
      if ((ai = e->GetComponent<AI_BASE_CLASS>())) break;
    if (ai && ai->GetEntity().ActiveInHierarchy()) run.enemyEverActive = true;
    // An attack alone is not a catch: the player must also have lost the freedom to move.
    if (ai && ai->isAttack && !player->isMove) {
      run.caught = true;
      break;
    }
  }
  run.playerEnd = player->GetTransform().Position();
  return run;
}

TEST(LevelEndToEnd, EasyModeFindsAndCatchesAPlayerWhoStandsStill) {
  for (uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    Outcome run = PlayStandingStill("Easy", seed, kTenMinutes);
    EXPECT_TRUE(run.enemyEverActive);
    EXPECT_TRUE(run.caught) << "not caught within ten minutes";
    // Standing still means standing still: the player was not pushed around the house.
    EXPECT_LT(Platform::Distance(run.playerStart, run.playerEnd), 0.5f);
  }
}

TEST(LevelEndToEnd, PracticeModeHasNoEnemy) {
  // 3 * 60 * 60 is 10800 steps, three minutes of game time, all of them played unless a catch ends
  // the run.
  Outcome run = PlayStandingStill("Practice", 4, 3 * 60 * 60);
  EXPECT_FALSE(run.enemyEverActive);
  EXPECT_FALSE(run.caught);
}

}  // namespace
