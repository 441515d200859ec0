/*
 * Runs the weather component through rainy and quiet nights and checks its ambience, the spacing
 * of its thunders, and the flash and sound that follow each one. Load builds a seeded world and
 * can force the weather before the first frame; Step then advances the world and counts frames,
 * from which Now derives the time. The component is watched from outside, through its timer, the
 * flash image's alpha, the two audio sources and the listing of running tweens. The final test
 * checks that the rain's looks on the window follow the same rain flag.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/game_types.h"
#include "game/house/weather_setting.h"
#include "platform/animation/tween_system.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/ui/image.h"

using namespace Platform;
using Com::Vostrane::Environmet::WeatherSetting;

namespace {

constexpr float kDt = 1.0f / 60;

// Both audio sources sit on entity 3, so the thunder player is picked with index 1, while the
// ambience reference without an index means the first. `clips` is pasted in as a JSON array and
// may be empty.
std::string WeatherScene(float shortest, float longest, const char* clips = R"(["thunder_1", "thunder_2"])") {
  return R"({"entities": [
    {"id": 1, "name": "Canvas", "components": [{"type": "Canvas"}]},
    {"id": 2, "name": "Thunder Flash", "parent": 1, "components": [
      {"type": "RectTransform"}, {"type": "Image", "fields": {"color": [1, 1, 1, 0]}}]},
    {"id": 3, "name": "Weather", "components": [
      {"type": "AudioSource", "fields": {"volume": 0.5}},
      {"type": "AudioSource"},
      {"type": "WeatherSetting", "fields": {
        "_Audio_Player": {"entity": 3}, "_Thunder_Sound_Play": {"entity": 3, "index": 1},
        "_Rain_Ambient_Sound_Effect": "rain_loop", "_Night_Ambient_Sound_Effect": "night_loop",
        "_Thundar_Sound_Effect": )" + std::string(clips) + R"(,
        "_Set_Thander_Timer": [)" + std::to_string(shortest) + ", " + std::to_string(longest) + R"(],
        "_Thunder_Effect_Image": {"entity": 2}}}]}]})";
}

class WeatherTest : public testing::Test {
 protected:
  void SetUp() override { Com::Vostrane::RegisterGameTypes(); }

  // `rain`: override the draw before the first frame (the draw itself is tested on its own).
  WeatherSetting& Load(float shortest, float longest, int rain = -1, uint64_t seed = 7) {
    // A fixed seed makes the random intervals, delays and fades the same on each run, so a failure
    // can be repeated.
    WorldOptions o;
    o.seeded = true;
    o.seed = seed;
    world = std::make_unique<World>(o);
    EXPECT_TRUE(world->LoadSceneFromText(WeatherScene(shortest, longest), "weather.json")) << world->LastError();
    weather = world->GetScene().FindFirst<WeatherSetting>();
    if (rain >= 0) {
      // The number and the flag are set together to keep them in agreement, 1 for rain and 0 for a
      // quiet night. This has to happen before the first frame, when the ambience is chosen and
      // the first thunder comes.
      weather->_Weather_Number = rain;
      weather->isRain = rain != 0;
    }
    flash = world->GetScene().FindFirst<Image>();
    return *weather;
  }
  float Alpha() const { return flash->GetColor().a; }
  // Time since frame count 0. Load does not reset `frames`, so a test that loads more than once
  // and reads the time has to do it.
  float Now() const { return frames * step; }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      world->Step(step);
      ++frames;
    }
  }

  std::unique_ptr<World> world;
  WeatherSetting* weather = nullptr;
  Image* flash = nullptr;
  float step = kDt;
  int frames = 0;
};

TEST_F(WeatherTest, RainAndQuietNightEachComeUpAboutHalfOfTheStartsWithTheirOwnLoopingAmbience) {
  constexpr int kStarts = 400;
  int rainy = 0;
  // The seeds are fixed at 1 to 400, so the count of rainy starts is the same each time and the
  // bounds cannot fail by chance.
  for (int seed = 1; seed <= kStarts; ++seed) {
    Load(5, 10, -1, seed);
    Step();
    ASSERT_EQ(weather->isRain, weather->_Weather_Number == 1) << "seed " << seed;
    ASSERT_TRUE(weather->_Weather_Number == 0 || weather->_Weather_Number == 1);
    rainy += weather->isRain;
    AudioSource& ambience = *weather->_Audio_Player;
    ASSERT_EQ(ambience.Clip().name, weather->isRain ? "rain_loop" : "night_loop") << "seed " << seed;
    ASSERT_TRUE(ambience.Loop());
    ASSERT_TRUE(ambience.IsPlaying());
  }
  // 400 fair draws: 5 standard deviations either side of 200.
  EXPECT_GT(rainy, 150);
  EXPECT_LT(rainy, 250);
}

TEST_F(WeatherTest, AQuietNightNeverFlashesNorThunders) {
  Load(0.5f, 1, 0);
  // 30 s with intervals of at most 1 s: if the quiet night were ignored, some 30 thunders or more
  // would have come.
  Step(60 * 30);
  EXPECT_EQ(Alpha(), 0);
  EXPECT_FALSE(weather->_Thunder_Sound_Play->IsPlaying());
  EXPECT_FALSE(weather->_Thunder_Sound_Play->Clip().Valid());
  EXPECT_EQ(weather->_Thundar_Timer, 0);
  EXPECT_TRUE(weather->_Audio_Player->IsPlaying());
  // Beyond nothing being seen or heard, nothing is waiting to happen either.
  EXPECT_TRUE(world->Sequences().Listing().empty());
}

TEST_F(WeatherTest, ThundersComeBetweenTheShortestAndLongestIntervalTheFirstInTheFirstFrame) {
  const struct {
    float shortest, longest;
  } cases[] = {{2, 3}, {4, 4}, {0.5f, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "interval [" << c.shortest << ", " << c.longest << "]");
    frames = 0;
    Load(c.shortest, c.longest, 1);
    std::vector<float> triggers;
    std::vector<std::string> clips;
    float before = weather->_Thundar_Timer;
    // 90 s at the longest interval of 6 s still gives about 15 thunders, so the check for 10 below
    // holds for each of the three cases.
    for (int i = 0; i < 60 * 90; ++i) {
      Step();
      // A trigger draws a fresh interval: the only moment the timer goes up.
      if (weather->_Thundar_Timer > before) {
        triggers.push_back(Now());
        EXPECT_GE(weather->_Thundar_Timer, c.shortest);
        EXPECT_LE(weather->_Thundar_Timer, c.longest);
        clips.push_back(weather->_Thunder_Sound_Play->Clip().name);
      }
      EXPECT_FALSE(weather->isThunder) << "the sound is scheduled in the frame of the trigger";
      before = weather->_Thundar_Timer;
    }
    ASSERT_GE(triggers.size(), 10u);
    // The timer starts out run down, so the first thunder does not wait for an interval.
    EXPECT_FLOAT_EQ(triggers[0], kDt);
    for (size_t i = 1; i < triggers.size(); ++i) {
      float gap = triggers[i] - triggers[i - 1];
      EXPECT_GE(gap, c.shortest - 1e-3f);
      // The countdown notices the end in the next frame, and the frame times summed in floats
      // may leave a hair of the interval for one frame more.
      EXPECT_LE(gap, c.longest + 2 * kDt + 1e-3f);
    }
    for (const std::string& clip : clips) EXPECT_TRUE(clip == "thunder_1" || clip == "thunder_2") << clip;
  }
}

TEST_F(WeatherTest, EachFlashFlickersThroughItsAlphasAndEndsTransparentTheSoundFollowsWithinItsDelay) {
  // Fine steps, so each fade is seen starting where the one before it ended.
  step = 0.001f;
  for (uint64_t seed : {3u, 11u, 29u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    frames = 0;
    // An interval of 100 s leaves a single thunder in the 8 s watched. That is long enough for its
    // sound, due by 6 s, and for its flicker, over by 3 + 1 = 4 s.
    Load(100, 100, 1, seed);
    TweenSystem* tweens = nullptr;
    // Each fade of the flash as it starts: its duration and the alpha it starts from.
    std::vector<std::pair<float, float>> fades;
    std::set<std::string> seen;
    // Negative means not seen yet. If the flash or the sound stayed away, the lower bounds at the
    // end would fail.
    float firstFade = -1, soundAt = -1;
    float alphaBefore = Alpha();
    for (int i = 0; i < 8000; ++i) {
      Step();
      if (soundAt < 0 && weather->_Thunder_Sound_Play->IsPlaying()) soundAt = Now();
      // Asked for again each frame until the world has a tween system to return.
      if (!tweens) tweens = world->GetSystem<TweenSystem>();
      if (tweens)
        for (const std::string& line : tweens->Listing()) {
          if (line.rfind("Thunder Flash ", 0) != 0) continue;
          // The text after the slash is the fade's full duration. It stays the same while the fade
          // runs, so it serves as the key that lets each fade be recorded once, on the first frame
          // it is listed.
          std::string duration = line.substr(line.find('/') + 1);
          if (!seen.insert(duration).second) continue;
          if (firstFade < 0) firstFade = Now();
          fades.emplace_back(std::stof(duration), alphaBefore);
        }
      // Updated after the listing is read, so a new fade is recorded with the alpha from the end
      // of the previous frame, before it has changed anything.
      alphaBefore = Alpha();
    }
    ASSERT_EQ(fades.size(), 5u);
    // Each fade starts from the alpha the one before reached: 0.8, 0.2, 0.5, 0.2; the last ends at 0.
    const float starts[] = {0.0f, 0.8f, 0.2f, 0.5f, 0.2f};
    float flicker = 0;
    for (int k = 0; k < 5; ++k) {
      EXPECT_NEAR(fades[k].second, starts[k], 0.03f) << "fade " << k;
      EXPECT_GE(fades[k].first, 0.01f) << "fade " << k;
      EXPECT_LE(fades[k].first, 0.2f) << "fade " << k;
      flicker += fades[k].first;
    }
    EXPECT_EQ(Alpha(), 0) << "the flicker ends fully transparent";
    // The trigger came in the first frame; the flash waits 1 to 3 s, the sound 2 to 6 s.
    EXPECT_GE(firstFade, 1.0f);
    EXPECT_LE(firstFade, 3.0f + 0.01f);
    EXPECT_GE(soundAt, 2.0f);
    EXPECT_LE(soundAt, 6.0f + 0.01f);
    // Five fades of at most 0.2 s each.
    EXPECT_LE(flicker, 1.0f);
  }
}

TEST_F(WeatherTest, APauseStallsTheCountdownThePendingFlashAndTheSound) {
  Load(5, 5, 1);
  Step();  // the first thunder: flash and sound pending
  float timer = weather->_Thundar_Timer;
  ASSERT_FLOAT_EQ(timer, 5);
  world->GetTime().SetTimeScale(0);
  // 20 s of frames outlast the flash wait of 3 s, the sound delay of 6 s and the interval of 5 s,
  // so whatever ignored the time scale would have shown by now.
  Step(60 * 20);
  EXPECT_FLOAT_EQ(weather->_Thundar_Timer, timer);
  EXPECT_EQ(Alpha(), 0);
  EXPECT_FALSE(weather->_Thunder_Sound_Play->IsPlaying());
  world->GetTime().SetTimeScale(1);
  bool flashed = false, sounded = false;
  // 362 frames are just over 6 s, the longest the sound can wait. Both results are gathered along
  // the way because the flash may be over before the loop ends.
  for (int i = 0; i < 60 * 6 + 2; ++i) {
    Step();
    flashed |= Alpha() > 0;
    sounded |= weather->_Thunder_Sound_Play->IsPlaying();
  }
  EXPECT_TRUE(flashed);
  EXPECT_TRUE(sounded);
  // The countdown has moved again: it ran out after about 5 s, was set back to 5 and has since
  // lost about another second.
  EXPECT_LT(weather->_Thundar_Timer, 5.0f);
}

TEST_F(WeatherTest, RainWithoutAThunderClipStillFlashesAndPlaysNothing) {
  WorldOptions o;
  world = std::make_unique<World>(o);
  ASSERT_TRUE(world->LoadSceneFromText(WeatherScene(1, 1, "[]"), "weather.json")) << world->LastError();
  weather = world->GetScene().FindFirst<WeatherSetting>();
  flash = world->GetScene().FindFirst<Image>();
  // Here just the flag is forced, whatever number was drawn, and that is enough for the flashes.
  // The world is not seeded, as the checks hold for any delays.
  weather->isRain = true;
  bool flashed = false;
  // 8 s at an interval of 1 s covers several thunders, and the first flash is due within 3 s.
  for (int i = 0; i < 60 * 8; ++i) {
    Step();
    flashed |= Alpha() > 0;
    EXPECT_FALSE(weather->_Thunder_Sound_Play->IsPlaying());
  }
  EXPECT_TRUE(flashed);
}

}  // namespace

namespace {

TEST(RainOnGlassTest, TheRainsLooksShowOnlyOnARainyNight) {
  Com::Vostrane::RegisterGameTypes();
  for (int rain : {0, 1}) {
    SCOPED_TRACE(rain ? "rain" : "quiet night");
    World world;
    ASSERT_TRUE(world.LoadSceneFromText(R"({"entities": [
      {"id": 1, "name": "Weather", "components": [{"type": "WeatherSetting", "fields": {"_Set_Thander_Timer": [5, 9],
        "_Thundar_Sound_Effect": ["thunder_1"]}}]},
      {"id": 2, "name": "Rain", "components": [{"type": "Rain_On_Glass"}]},
      {"id": 3, "name": "Window Drops", "parent": 2, "components": [{"type": "ParticleSystem"}]},
      {"id": 4, "name": "Window Streaks", "parent": 2}]})",
                                        "rain.json"))
        << world.LastError();
    auto* weather = world.GetScene().FindFirst<WeatherSetting>();
    // Set before the first step, because the one frame that follows is where the rain's children
    // are switched.
    weather->isRain = rain != 0;
    world.Step(kDt);
    // The parent stays active in both cases; the switching is done on its two children, one with a
    // particle system and one with no component at all.
    EXPECT_TRUE(world.GetScene().FindById(2)->ActiveSelf());
    EXPECT_EQ(world.GetScene().FindById(3)->ActiveSelf(), rain != 0);
    EXPECT_EQ(world.GetScene().FindById(4)->ActiveSelf(), rain != 0);
  }
}

}  // namespace
