// The real level with captions switched on in the settings: a player who cannot hear is told
// of the enemy coming and of the catch, and every sound the game can make is captioned unless
// it is only a backdrop or the menu's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "game/comfort/sound_captions.h"
#include "game/enemy/ai_base_class.h"
#include "game/game_types.h"
#include "game/player/movement.h"
#include "platform/audio/audio_clip_library.h"
#include "platform/core/scene.h"
#include "platform/core/settings_store.h"
#include "platform/core/world.h"

namespace {

using Com::Vostrane::Comfort::Sound_Captions;
using Com::Vostrane::EnemySetup::AI_BASE_CLASS;
using Com::Vostrane::Player::Movement;

bool SawStarting(const std::set<std::string>& seen, const std::string& start) {
  return std::any_of(seen.begin(), seen.end(), [&](const std::string& s) { return s.rfind(start, 0) == 0; });
}

TEST(LevelCaptions, AStillPlayerIsToldOfTheEnemyBeforeAndAtTheCatch) {
  Com::Vostrane::RegisterGameTypes();
  Platform::WorldOptions o;
  o.seeded = true;
  o.seed = 3;
  Platform::World world(o);
  world.Settings().SetString("GameMod", "Easy");
  world.Settings().SetInt("Captions", 1);
  ASSERT_TRUE(world.LoadScene("01_Level")) << world.LastError();
  auto* captions = world.GetScene().FindFirst<Sound_Captions>();
  auto* player = world.GetScene().FindFirst<Movement>();
  auto* enemy = world.GetScene().FindFirst<AI_BASE_CLASS>();
  ASSERT_TRUE(captions && player && enemy);

  std::set<std::string> beforeCatch, all;
  int caughtAt = -1;
  // Until the catch, and the scare's few seconds after it.
  for (int frame = 0; frame < 10 * 60 * 60 && (caughtAt < 0 || frame < caughtAt + 240); ++frame) {
    world.Step(1.0f / 60);
    if (caughtAt < 0 && enemy->isAttack && !player->isMove) caughtAt = frame;
    for (const auto& line : captions->Lines()) (caughtAt >= 0 ? all : beforeCatch).insert(line.text);
  }
  ASSERT_GE(caughtAt, 0);
  all.insert(beforeCatch.begin(), beforeCatch.end());
  EXPECT_TRUE(captions->isCaptionsOn);
  EXPECT_TRUE(SawStarting(beforeCatch, "[heartbeat]") || SawStarting(beforeCatch, "[chase music"))
      << "no warning before the catch";
  EXPECT_TRUE(SawStarting(beforeCatch, "[a door creaks,")) << "the enemy's doors were not placed";
  EXPECT_TRUE(SawStarting(all, "[a scream")) << "the catch was silent";
}

// A new sound recipe must come with its caption (or be added here as needing none).
TEST(LevelCaptions, EverySoundOfTheGameHasACaptionOrIsABackdrop) {
  Com::Vostrane::RegisterGameTypes();
  Platform::World world(Platform::WorldOptions{});
  ASSERT_TRUE(world.LoadScene("01_Level")) << world.LastError();
  auto* captions = world.GetScene().FindFirst<Sound_Captions>();
  ASSERT_NE(captions, nullptr);
  // The weather's beds (rain, night), the menu's clicks and its scene change.
  const std::set<std::string> none = {"rain_loop", "night_loop", "ui_click_1", "ui_click_2", "ui_click_3",
                                      "scene_whoosh"};
  for (const std::string& clip : Platform::AudioClipLibrary::Of(world.Assets()).Names()) {
    if (none.count(clip)) continue;
    const Sound_Captions::Caption* c = captions->CaptionFor(clip);
    EXPECT_TRUE(c && !c->text.empty()) << "\"" << clip << "\" has no caption";
  }
}

}  // namespace
