// Machine play on the real level, headless: random play recorded and replayed in a second world
// ends in the same state, its recording keeps the touch rules, and the soak's rounds reach every
// mode through the menu's own start buttons.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "game/player/setting_key.h"
#include "app/game_report.h"
#include "app/held_input.h"
#include "app/soak_runner.h"
#include "game/game_types.h"
#include "platform/core/scene_file.h"
#include "platform/core/world.h"
#include "platform/input/input_script.h"
#include "platform/input/input_system.h"

namespace {

namespace fs = std::filesystem;
using Platform::InputFrame;
using Platform::Key;
using Platform::TouchEvent;

// `seed` 0: the world draws its seed from the system.
Platform::WorldOptions Seeded(uint64_t seed) {
  Com::Vostrane::RegisterGameTypes();
  Platform::WorldOptions o;
  o.seeded = seed != 0;
  o.seed = seed;
  return o;
}

struct Played {
  std::string report, dump;
};

// `record` empty: replays `replay` instead of playing at random.
Played Play(bool mobile, const std::string& record, const std::string& replay, int frames, uint64_t seed = 11) {
  // The pause flag is class-wide: a game paused at the end of the last play would start paused.
  Com::Vostrane::InputSystem::Setting_Key::isGame_Pause = false;
  Platform::World world(Seeded(seed));
  world.Settings().SetString("GameMod", "Hard");
  auto& input = world.GetOrAddSystem<Platform::InputSystem>();
  input.SetMobile(mobile);
  std::string error;
  if (!record.empty()) {
    EXPECT_TRUE(input.SetRecordFile(record, error)) << error;
    world.GetOrAddSystem<App::SoakRunner>().StartRandomInput(5, mobile);
  } else {
    EXPECT_TRUE(input.SetReplayFile(replay, error)) << error;
  }
  EXPECT_TRUE(world.LoadScene("01_Level")) << world.LastError();
  for (int i = 0; i < frames; ++i) world.Step(1.0f / 60);
  input.StopRecording();
  return {App::GameReport(world), Platform::SceneFile::WriteScene(world, world.GetScene())};
}

TEST(MachinePlay, RandomPlayReplaysToTheSameStateInBothSchemes) {
  for (bool mobile : {false, true}) {
    SCOPED_TRACE(mobile ? "touch" : "keys and mouse");
    const std::string path = (fs::temp_directory_path() / ("machine_play_" + std::to_string(mobile) + ".jsonl")).string();
    Played recorded = Play(mobile, path, "", 1200);
    // The reader refuses a script that breaks the touch rules: the recording must be readable.
    Platform::InputScript script;
    std::string error;
    ASSERT_TRUE(script.LoadFile(path, error)) << error;
    EXPECT_EQ(script.Length(), 1200);
    Played replayed = Play(mobile, "", path, 1200);
    EXPECT_EQ(recorded.report, replayed.report);
    EXPECT_TRUE(recorded.dump == replayed.dump) << "the dumps differ";
    fs::remove(path);
  }
}

// A player on the pause panel goes back to the game after a while; random play that stayed
// there spent most of a soak paused and never reached a game over.
TEST(MachinePlay, RandomPlayGoesBackToTheGameFromThePausePanel) {
  using Com::Vostrane::InputSystem::Setting_Key;
  for (bool mobile : {false, true}) {
    SCOPED_TRACE(mobile ? "touch" : "keys and mouse");
    Setting_Key::isGame_Pause = false;
    Platform::World world(Seeded(11));
    world.Settings().SetString("GameMod", "Hard");
    world.GetOrAddSystem<Platform::InputSystem>().SetMobile(mobile);
    ASSERT_TRUE(world.LoadScene("01_Level")) << world.LastError();
    for (int i = 0; i < 600; ++i) world.Step(1.0f / 60);
    auto* key = world.GetScene().FindFirst<Setting_Key>();
    ASSERT_NE(key, nullptr);
    key->Pause();
    ASSERT_TRUE(Setting_Key::isGame_Pause);
    world.GetOrAddSystem<App::SoakRunner>().StartRandomInput(5, mobile);
    int frames = 0;
    while (Setting_Key::isGame_Pause && frames < 3000) {
      world.Step(1.0f / 60);
      ++frames;
    }
    EXPECT_FALSE(Setting_Key::isGame_Pause) << "still paused after " << frames << " frames";
  }
  Setting_Key::isGame_Pause = false;
}

TEST(MachinePlay, ARecordingKeepsTheSeedOfAnUnseededRun) {
  const std::string path = (fs::temp_directory_path() / "machine_play_unseeded.jsonl").string();
  Played recorded = Play(false, path, "", 600, 0);
  // The level places its items at random: without the seed the replay would put them elsewhere.
  Played replayed = Play(false, "", path, 600, 0);
  EXPECT_TRUE(recorded.dump == replayed.dump) << "the dumps differ";
  fs::remove(path);
}

TEST(MachinePlay, SoakRoundsStartEveryModeFromTheMenu) {
  Platform::World world(Seeded(3));
  world.GetOrAddSystem<Platform::InputSystem>();
  auto& soak = world.GetOrAddSystem<App::SoakRunner>();
  soak.StartSoak(7, "01_Level", 600);
  ASSERT_TRUE(world.LoadScene("01_Level")) << world.LastError();
  // Six rounds of 600 frames, each with the menu's slide-in and the fade to the level between.
  for (int i = 0; i < 6 * (600 + 300) + 200; ++i) world.Step(1.0f / 60);
  EXPECT_FALSE(soak.MenuFellBack()) << "no start button was pressed in the menu";
  for (const char* round : {"Practice/keys", "Easy/keys", "Hard/keys", "Practice/touch", "Easy/touch", "Hard/touch"})
    EXPECT_EQ(soak.RoundsPlayed().count(round), 1u) << round;
  // Each round went through the menu and back to the level by a press.
  EXPECT_GE(soak.ScenesLoaded().at("MainMenu"), 6);
  EXPECT_GE(soak.ScenesLoaded().at("01_Level"), 7);
  EXPECT_EQ(world.GetScene().Name(), "01_Level");
}

TEST(MachinePlay, HeldInputLetsGoOfEverythingOnce) {
  App::HeldInput held;
  InputFrame a;
  a.down.set(static_cast<size_t>(Key::W));
  a.down.set(static_cast<size_t>(Key::F));
  a.touches.push_back({1, TouchEvent::Kind::Began, {10, 10}, true});
  a.touches.push_back({2, TouchEvent::Kind::Began, {20, 20}, true});
  held.Observe(a);
  InputFrame b;
  b.up.set(static_cast<size_t>(Key::F));
  b.touches.push_back({2, TouchEvent::Kind::Ended, {}, false});
  held.Observe(b);
  EXPECT_TRUE(held.KeyHeld(Key::W));
  EXPECT_FALSE(held.KeyHeld(Key::F));
  EXPECT_TRUE(held.FingerDown(1));
  EXPECT_FALSE(held.FingerDown(2));

  // A frame that already lifts finger 1 gets no second end for it.
  InputFrame c;
  c.touches.push_back({1, TouchEvent::Kind::Ended, {}, false});
  held.ReleaseAll(c);
  EXPECT_TRUE(c.up[static_cast<size_t>(Key::W)]);
  EXPECT_FALSE(c.up[static_cast<size_t>(Key::F)]);
  ASSERT_EQ(c.touches.size(), 1u);
  held.Observe(c);
  EXPECT_FALSE(held.FingerDown(1));
  EXPECT_TRUE(held.Keys().none());
}

}  // namespace
