// The real level, headless, played to its end by a player who stands still in Easy: three days,
// then the extra-life offer. With the house ads the player takes both extra days (closing each
// ad when it lets them) and the next catch ends the game; with no ads the button never shows
// and the player gives up. Either way "MainMenu" is loaded at the end.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/game_report.h"
#include "game/game_flow/game_manager.h"
#include "game/game_types.h"
#include "platform/advertising/advertising_system.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/ui/rect_transform.h"

namespace {

using namespace Platform;
using Com::Vostrane::Manager::GameManager;
using nlohmann::json;

constexpr int kMaxFrames = 40 * 60 * 60;
// A seed whose patrols find the player at the bed soonest (about 5 and 3 minutes of play), so the
// whole game fits the sanitizer build's time.
constexpr uint64_t kSeed = 2;

struct Played {
  std::vector<int> days;             // Day as each new day began
  std::vector<bool> buttonAtOffer;   // extra-life button shown once the offer settled, per offer
  std::vector<int> extraLivesLeft;   // _Get_Extra_Life_By_Ad after each extra-life reset
  std::vector<std::string> sequences;  // game-flow sequences in the order they started
  int adsClosed = 0;
  std::string inputScript;  // the clicks, as an input script for the game's --replay
  int giveUpFrame = -1, menuFrame = -1;
  json lastLevelReport;
};

class Clicker {
 public:
  explicit Clicker(World& w) : input_(w.GetOrAddSystem<InputSystem>()) {}
  // Press on this frame, release on the next.
  void Click(Vec2 at) {
    pending_ = true;
    at_ = at;
  }
  // `frame`: the frame about to be stepped, counted from 0 as input scripts count.
  void BeforeStep(int frame) {
    InputFrame f;
    if (releaseNext_) {
      script_ += "{\"frame\": " + std::to_string(frame) + ", \"up\": \"Mouse0\"}\n";
      f.hasMousePosition = true;
      f.mousePosition = at_;
      f.up.set(static_cast<size_t>(Key::Mouse0));
      releaseNext_ = false;
      input_.QueueFrame(f);
    } else if (pending_) {
      script_ += "{\"frame\": " + std::to_string(frame) + ", \"mouse\": [" + std::to_string(at_.x) + ", " +
                 std::to_string(at_.y) + "], \"down\": \"Mouse0\"}\n";
      f.hasMousePosition = true;
      f.mousePosition = at_;
      f.down.set(static_cast<size_t>(Key::Mouse0));
      pending_ = false;
      releaseNext_ = true;
      input_.QueueFrame(f);
    }
  }
  bool Busy() const { return pending_ || releaseNext_; }
  const std::string& Script() const { return script_; }

 private:
  std::string script_;
  InputSystem& input_;
  bool pending_ = false, releaseNext_ = false;
  Vec2 at_;
};

Vec2 CentreOf(Entity* e) { return e->GetComponent<RectTransform>()->ScreenRect().Center(); }

Played Play(AdProviderKind ads, uint64_t seed) {
  Com::Vostrane::RegisterGameTypes();
  WorldOptions o;
  o.seeded = true;
  o.seed = seed;
  World world(o);
  AdvertisingSystem::Of(world).SetProvider(AdProvider(ads));
  world.Settings().SetString("GameMod", "Easy");
  EXPECT_TRUE(world.LoadScene("01_Level")) << world.LastError();
  Clicker clicker(world);
  Played run;
  int lastDay = 0, offerFrames = 0;
  std::string lastSequence;
  for (int frame = 0; frame < kMaxFrames; ++frame) {
    clicker.BeforeStep(frame);
    world.Step(1.0f / 60);
    if (world.GetScene().Name() == "MainMenu") {
      run.menuFrame = frame;
      break;
    }
    auto* gm = world.GetScene().FindFirst<GameManager>();
    if (!gm) break;
    run.lastLevelReport = json::parse(App::GameReport(world));
    if (gm->Day != lastDay) run.days.push_back(lastDay = gm->Day);
    std::string seq = gm->RunningSequence();
    if (seq != lastSequence && !seq.empty()) {
      run.sequences.push_back(seq);
      if (lastSequence == "ResetCo_Extra_Life") run.extraLivesLeft.push_back(gm->_Get_Extra_Life_By_Ad);
    }
    if (lastSequence == "ResetCo_Extra_Life" && seq.empty()) run.extraLivesLeft.push_back(gm->_Get_Extra_Life_By_Ad);
    lastSequence = seq;
    if (clicker.Busy()) continue;

    AdvertisingSystem& adsys = AdvertisingSystem::Of(world);
    if (adsys.FullScreenShowing()) {
      // The player closes each ad as soon as its close button shows (and was drawn).
      if (adsys.Closable() && adsys.CloseButton() && adsys.CloseButton()->ActiveInHierarchy()) {
        clicker.Click(CentreOf(adsys.CloseButton()));
        ++run.adsClosed;
      }
      continue;
    }
    Entity* offer = gm->g_Extra_Life_Ui.Get();
    if (!offer || !offer->ActiveInHierarchy() || gm->RunningSequence() == std::string("ResetCo_Extra_Life") ||
        run.giveUpFrame >= 0) {
      offerFrames = 0;
      continue;
    }
    // Give the offer three seconds to find an ad, then decide.
    if (++offerFrames < 180) continue;
    Entity* button = world.GetScene().FindByName("Extra Life Button");
    Entity* giveUp = world.GetScene().FindByName("Give Up Button");
    run.buttonAtOffer.push_back(button && button->ActiveInHierarchy());
    if (button && button->ActiveInHierarchy()) {
      clicker.Click(CentreOf(button));
    } else if (giveUp) {
      clicker.Click(CentreOf(giveUp));
      run.giveUpFrame = frame + 1;
    }
    offerFrames = 0;
  }
  run.inputScript = clicker.Script();
  return run;
}

// The same game through the game itself: the recorded clicks replayed headless, the state
// read back from --report after `frames` frames.
json ReplayReport(const Played& run, const char* ads, uint64_t seed, int frames) {
  const std::string dir = testing::TempDir() + "days_" + ads;
  std::filesystem::create_directories(dir + "/settings");
  const std::string script = dir + "/clicks.jsonl";
  std::ofstream(script) << run.inputScript;
  const std::string cmd = std::string(HX_APP_PATH) + " --headless --scene 01_Level --mode Easy --seed " +
                          std::to_string(seed) + " --ads " + ads + " --settings " + dir + "/settings --replay " +
                          script + " --frames " + std::to_string(frames) + " --report 2>/dev/null";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  // The report is the last line.
  size_t start = out.rfind("\n{");
  start = start == std::string::npos ? out.find('{') : start + 1;
  if (start == std::string::npos) return json();
  return json::parse(out.substr(start), nullptr, false);
}

TEST(DaysEndToEnd, HouseAdsGiveTwoExtraDaysThenGameOver) {
  Played run = Play(AdProviderKind::House, kSeed);
  EXPECT_EQ(run.days, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(run.buttonAtOffer, (std::vector<bool>{true, true}));
  EXPECT_EQ(run.extraLivesLeft, (std::vector<int>{1, 0}));
  EXPECT_EQ(run.sequences, (std::vector<std::string>{"ResetCo", "ResetCo", "Extra_Life_UI", "ResetCo_Extra_Life",
                                                     "Extra_Life_UI", "ResetCo_Extra_Life", "GameOver"}));
  // Ads at the end of both day resets and around both extra-life resets.
  EXPECT_GE(run.adsClosed, 4);
  ASSERT_GE(run.menuFrame, 0) << "the game never ended";
  EXPECT_EQ(run.lastLevelReport["Day"], 3);
  EXPECT_EQ(run.lastLevelReport["_Get_Extra_Life_By_Ad"], 0);
  EXPECT_EQ(run.lastLevelReport["sequence"], "GameOver");
  EXPECT_EQ(run.lastLevelReport["isGameOver"], true);

  json during = ReplayReport(run, "house", kSeed, run.menuFrame - 30);
  EXPECT_EQ(during["scene"], "01_Level");
  EXPECT_EQ(during["Day"], 3);
  EXPECT_EQ(during["_Get_Extra_Life_By_Ad"], 0);
  EXPECT_EQ(during["sequence"], "GameOver");
  json after = ReplayReport(run, "house", kSeed, run.menuFrame + 5);
  EXPECT_EQ(after["scene"], "MainMenu");
}

TEST(DaysEndToEnd, NoAdsHideTheButtonAndGivingUpEndsTheGameInFiveSeconds) {
  Played run = Play(AdProviderKind::None, kSeed);
  EXPECT_EQ(run.days, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(run.buttonAtOffer, (std::vector<bool>{false}));
  EXPECT_EQ(run.adsClosed, 0);
  EXPECT_EQ(run.sequences, (std::vector<std::string>{"ResetCo", "ResetCo", "Extra_Life_UI", "GameOver_For_Give_UP"}));
  ASSERT_GE(run.menuFrame, 0) << "the game never ended";
  ASSERT_GE(run.giveUpFrame, 0);
  // Clicked on release (the frame after the press); 5 s later the menu is there.
  EXPECT_NEAR(run.menuFrame - run.giveUpFrame, 300, 2);
  EXPECT_EQ(run.lastLevelReport["sequence"], "GameOver_For_Give_UP");
  EXPECT_EQ(run.lastLevelReport["_Get_Extra_Life_By_Ad"], 2);

  json during = ReplayReport(run, "none", kSeed, run.giveUpFrame + 120);
  EXPECT_EQ(during["Day"], 3);
  EXPECT_EQ(during["sequence"], "GameOver_For_Give_UP");
  EXPECT_EQ(during["isExtraLife_UI"], true);
  json after = ReplayReport(run, "none", kSeed, run.menuFrame + 5);
  EXPECT_EQ(after["scene"], "MainMenu");
}

}  // namespace

namespace {

TEST(DaysEndToEnd, TheMenuAfterAGameStartsTheNextOneInTheChosenMode) {
  for (const char* mode : {"Practice", "Easy", "Hard"}) {
    SCOPED_TRACE(mode);
    Com::Vostrane::RegisterGameTypes();
    World world{WorldOptions{}};
    ASSERT_TRUE(world.LoadScene("MainMenu")) << world.LastError();
    Clicker clicker(world);
    // The start panel slides in while the cover fades.
    for (int frame = 0; frame < 90; ++frame) world.Step(1.0f / 60);
    Entity* button = world.GetScene().FindByName(std::string("Start ") + mode);
    ASSERT_NE(button, nullptr);
    clicker.Click(CentreOf(button));
    // The level loads once the cover has faded in.
    for (int frame = 90; frame < 150 && world.GetScene().Name() == "MainMenu"; ++frame) {
      clicker.BeforeStep(frame);
      world.Step(1.0f / 60);
    }
    EXPECT_EQ(world.GetScene().Name(), "01_Level");
    EXPECT_EQ(world.Settings().GetString("GameMod", ""), mode);
  }
}

}  // namespace
