#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/quality_choice.h"
#include "platform/core/settings_store.h"
#include "platform/core/device.h"

using App::QualityChoice;

namespace {

class QualityChoiceTest : public ::testing::Test {
 protected:
  Platform::Device device_;
};

TEST_F(QualityChoiceTest, OptionBeatsTheStoredLevelWhichBeatsTheProbe) {
  struct Case {
    const char* what;
    std::string option;
    const char* stored;  // null: nothing stored
    bool ok;
    bool chosen;
    const char* level;  // in force afterwards; null: unchanged
  };
  const Case cases[] = {
      {"option over a stored level", "very low", "Ultra", true, true, "Very Low"},
      {"stored level", "", "Medium", true, true, "Medium"},
      {"nothing stored: probe", "", nullptr, true, false, nullptr},
      {"stored name this build lacks: probe", "", "Cinematic", true, false, nullptr},
      {"unknown option", "Potato", "Medium", false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    device_.SetQualityLevel(3, true);
    Platform::SettingsStore settings;
    if (c.stored) settings.SetString(QualityChoice::kKey, c.stored);
    bool chosen = true;
    std::string error;
    EXPECT_EQ(QualityChoice::ApplyAtStart(c.option, settings, device_, chosen, error), c.ok);
    EXPECT_EQ(chosen, c.chosen);
    EXPECT_EQ(device_.Quality().name, c.level ? c.level : "High");
    if (!c.ok) {
      EXPECT_NE(error.find("Potato"), std::string::npos) << error;
    }
    // Applying never writes: only the probe and the player's change store a level.
    EXPECT_EQ(settings.GetString(QualityChoice::kKey), c.stored ? c.stored : "");
  }
}

TEST_F(QualityChoiceTest, ProbeClimbsWhileLevelsFitAndStopsAtTheFirstThatDoesNot) {
  struct Case {
    const char* what;
    std::vector<double> msPerLevel;  // Very Low ... Ultra
    int expected;
    int lastTried;
  };
  const Case cases[] = {
      {"fast machine", {2, 3, 4, 5, 6, 7}, 5, 5},
      {"fits up to Medium", {5, 8, 11, 14, 30, 60}, 2, 3},
      {"nothing fits: the lowest", {40, 50, 60, 70, 80, 90}, 0, 0},
      // Only the median counts: a slow frame now and then is a hiccup, not the level.
      {"a hiccup is ignored", {5, 5, 5, 5, 5, 5}, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int lastTried = -1, calls = 0;
    const int level = QualityChoice::Probe([&](int l) {
      lastTried = l;
      ++calls;
      return calls % 4 == 3 ? 200.0 : c.msPerLevel[static_cast<size_t>(l)];
    });
    EXPECT_EQ(level, c.expected);
    EXPECT_EQ(lastTried, c.lastTried);
  }
  // The first frames at each level build what it needs (and on a software rasterizer its code
  // for each new state): slow as they are, they must not decide.
  {
    int last = -1, atLevel = 0;
    const int level = QualityChoice::Probe([&](int l) {
      atLevel = l == last ? atLevel + 1 : 1;
      last = l;
      return atLevel <= 3 ? 40.0 : 5.0;
    });
    EXPECT_EQ(level, 5) << "the first frames of a level decided";
  }
  // Out of time: keeps the best found so far, after one level's warm-up and samples.
  int calls = 0;
  EXPECT_EQ(QualityChoice::Probe([&](int) { return ++calls, 1.0; }, 0.0), 0);
  EXPECT_EQ(calls, 8);
}

TEST_F(QualityChoiceTest, RememberStoresTheLevelsName) {
  Platform::SettingsStore settings;
  QualityChoice::Remember(settings, 1);
  EXPECT_EQ(settings.GetString(QualityChoice::kKey), "Low");
  QualityChoice::Remember(settings, 99);  // no such level: left as it was
  EXPECT_EQ(settings.GetString(QualityChoice::kKey), "Low");
  EXPECT_EQ(QualityChoice::FindLevel("ULTRA"), 5);
  EXPECT_EQ(QualityChoice::FindLevel(""), -1);
}

}  // namespace
