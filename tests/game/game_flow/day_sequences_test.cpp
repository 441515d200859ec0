// The day reset, the extra-life offer and reset, and both game overs, timed through the real
// sequences on the fixture level; the ads come from the advertising service's providers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "game/ads/ad_manager.h"
#include "game/enemy/ai_base_class.h"
#include "game/frontend/game_over_btn.h"
#include "game/game_flow/cut_scenes.h"
#include "game/game_flow/game_manager.h"
#include "game/player/movement.h"
#include "level_fixture.h"
#include "platform/advertising/advertising_system.h"
#include "platform/animation/animation_data.h"
#include "platform/animation/timeline_player.h"
#include "platform/audio/audio_source.h"
#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/navigation/nav_agent.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_event_data.h"
#include "platform/ui/text_label.h"

namespace {

using namespace Platform;
using Com::Vostrane::Manager::GameManager;
using GameFlowTest::kFrame;

// The expected times below are written as a fixed part plus this length, so it can be changed in
// one place.
constexpr float kTimeline = 2.0f;
// Where the level places the enemy, and where both resets must put it back.
const Vec3 kStart{3, 0, 4};

// Builds the level with the entities that the day sequences need. The extra fields are appended to
// the manager's own, so a non-empty argument has to begin with a comma.
std::string Scene(const std::string& managerFields) {
  std::string s = GameFlowTest::LevelScene(
      R"(, "_Blood_Spot": {"entity": 30}, "g_GameOver": {"entity": 31}, "g_GameOver_Text": {"entity": 32},
         "c_Game_Over_BG": {"entity": 31}, "g_All_Ui": {"entity": 33})" +
      managerFields);
  // The last closing bracket is taken as the end of the entity list, so the new entities go in
  // just before it and begin with a comma. The game-over panel starts switched off and its label
  // is a child of it.
  s.insert(s.rfind(']'), R"(,
    {"id": 30, "name": "Blood", "components": [{"type": "Image", "fields": {"color": [1, 1, 1, 0]}}]},
    {"id": 31, "name": "GameOver", "active": false, "components": [{"type": "Image", "fields": {"color": [0, 0, 0, 0]}}]},
    {"id": 32, "name": "GameOverText", "parent": 31, "components": [{"type": "TextLabel"}]},
    {"id": 33, "name": "All_Ui"},
    {"id": 34, "name": "GiveUp", "components": [{"type": "GameOver_BTN"}]},
    {"id": 40, "name": "Ads", "components": [{"type": "Ad_Manager"}]})");
  return s;
}

class DaySequencesTest : public ::testing::Test {
 public:
  void SetUp() override { Com::Vostrane::RegisterGameTypes(); }

  // Leaves the level past its first intro, with the player free and nothing caught. The provider
  // is chosen before the scene loads, so it is in place for whatever the level asks for, and the
  // timeline is swapped before the first step for the same reason.
  void Load(AdProviderKind ads, const std::string& managerFields = "") {
    AdvertisingSystem::Of(world).SetProvider(AdProvider(ads));
    ASSERT_TRUE(world.LoadSceneFromText(Scene(managerFields), "level")) << world.LastError();
    gm = world.GetScene().FindFirst<GameManager>();
    ASSERT_NE(gm, nullptr);
    auto timeline = std::make_shared<TimelineAsset>();
    timeline->duration = kTimeline;
    gm->c_Director->SetTimeline(timeline);
    enemy = gm->s_Enemy.Get();
    player = gm->s_Movement.Get();
    blood = gm->_Blood_Spot.Get();
    // The first intro runs its course before anything is caught.
    ASSERT_GT(GameFlowTest::StepUntil(world, [&] { return gm->isGameStart; }), 0);
  }
  // A catch is an attacking enemy together with a player who cannot move. The enemy is first taken
  // away from its start point, so that its return there can be seen.
  void Catch() {
    enemy->GetTransform().SetPosition({-5, 0, -5});
    player->isMove = false;
    enemy->isAttack = true;
  }
  // This is the game clock, which stands still while the time scale is 0.
  double Now() const { return world.GetTime().GameTime(); }
  // Steps until `done`; returns game seconds since `t0`, or -1.
  double SecondsUntil(double t0, const std::function<bool()>& done, int maxFrames = 3000) {
    // Steps before it checks, so a condition that already holds is reported one frame later. The
    // frames are used up, so calls sharing one t0 must follow the order of the timetable. The -1
    // for a timeout cannot match an expected time, as those are positive.
    for (int i = 0; i < maxFrames; ++i) {
      world.Step(kFrame);
      if (done()) return Now() - t0;
    }
    return -1;
  }
  // Counts the running sequences whose owner's name contains the manager's, which shows whether a
  // second one was started beside the first.
  int GameManagerSequences() const {
    int n = 0;
    for (auto& l : world.Sequences().Listing())
      if (l.owner.find("GameManager") != std::string::npos) ++n;
    return n;
  }

  World world{GameFlowTest::Options()};
  GameManager* gm = nullptr;
  Com::Vostrane::EnemySetup::AI_BASE_CLASS* enemy = nullptr;
  Com::Vostrane::Player::Movement* player = nullptr;
  Image* blood = nullptr;
};

// Sequences resume on frame boundaries.
constexpr double kSlack = 1.5 * kFrame;

TEST_F(DaySequencesTest, DayResetFollowsItsTimetableAndEndsWithTheLoadedAd) {
  Load(AdProviderKind::House);
  Catch();
  world.Step(kFrame);
  ASSERT_TRUE(gm->isResetCalled);
  ASSERT_EQ(gm->RunningSequence(), std::string("ResetCo"));
  const double t0 = Now();
  // The day goes up when the reset starts, not when it ends.
  EXPECT_EQ(gm->Day, 2);
  EXPECT_NEAR(SecondsUntil(t0, [&] { return blood->GetColor().a >= 1.0f; }), 1.0, kSlack);
  EXPECT_NEAR(SecondsUntil(t0, [&] { return gm->CutSceneBG->GetEntity().ActiveSelf(); }), 4.5, kSlack);
  EXPECT_TRUE(gm->isCutScene || gm->s_CutScenes->isCutScenePlaying);
  // Frozen and attacking until the enemy is put back.
  EXPECT_FALSE(player->isMove);
  EXPECT_TRUE(enemy->isAttack);
  EXPECT_NEAR(SecondsUntil(t0, [&] { return enemy->GetTransform().Position() == kStart; }), 6.5, kSlack);
  // The overlay starts to clear in the same step.
  EXPECT_LT(blood->GetColor().a, 1.0f);
  // Only one frame of the fade can have passed, so the overlay is still close to full. A lower
  // value would mean that it began to clear before the enemy was moved.
  EXPECT_GT(blood->GetColor().a, 0.85f);
  EXPECT_TRUE(gm->isResetCalled);
  EXPECT_NEAR(SecondsUntil(t0, [&] { return player->isMove; }), 6.5 + kTimeline, kSlack);
  EXPECT_FALSE(enemy->isAttack);
  // The guards have to be down together with the player's release, or the next catch would not
  // count.
  EXPECT_FALSE(gm->isResetCalled || gm->isGameOverCalled || player->isJumpScare);
  EXPECT_TRUE(enemy->c_Agent == nullptr || enemy->c_Agent->Enabled());
  EXPECT_EQ(gm->CutSceneText->Text(), "Day 2");
  // The rewarded ad asked for at the start of the reset had loaded: it is on screen now.
  EXPECT_TRUE(AdvertisingSystem::Of(world).FullScreenShowing());
  // The ad stops the game clock, so this has to stay the last part of the test: a wait measured in
  // game seconds would not advance any more.
  EXPECT_EQ(world.GetTime().TimeScale(), 0.0f);
}

TEST_F(DaySequencesTest, ResetWithoutAnAdEndsWithNoneShown) {
  Load(AdProviderKind::None);
  Catch();
  world.Step(kFrame);
  const double t0 = Now();
  // The same 8.5 s as with an ad, so a missing ad must not hold up the reset.
  EXPECT_NEAR(SecondsUntil(t0, [&] { return player->isMove; }), 6.5 + kTimeline, kSlack);
  EXPECT_FALSE(AdvertisingSystem::Of(world).FullScreenShowing());
  EXPECT_EQ(world.GetTime().TimeScale(), 1.0f);
}

// Runs two sequences in a row, the offer after a catch and then the reset that its button asks
// for. With no days left from the start, the level is in the extra-life phase before the first
// catch.
TEST_F(DaySequencesTest, OfferThenExtraLifeResetKeepsTheDayAndClosesThePanelLast) {
  Load(AdProviderKind::None, R"(, "Available_Days": 0)");
  ASSERT_TRUE(gm->isExtraLife);
  Entity* panel = gm->g_Extra_Life_Ui.Get();
  Catch();
  world.Step(kFrame);
  ASSERT_EQ(gm->RunningSequence(), std::string("Extra_Life_UI"));
  double t0 = Now();
  EXPECT_FALSE(gm->g_All_Ui->ActiveSelf());
  // The panel waits for 2 s, by which time the blood overlay is full.
  EXPECT_NEAR(SecondsUntil(t0, [&] { return panel->ActiveSelf(); }), 2.0, kSlack);
  EXPECT_GE(blood->GetColor().a, 1.0f);

  // The button's request.
  gm->isExtraLife_Co = true;
  world.Step(kFrame);
  // The clock starts again here, as the reset is a sequence of its own with its own timetable.
  t0 = Now();
  ASSERT_EQ(gm->RunningSequence(), std::string("ResetCo_Extra_Life"));
  EXPECT_TRUE(gm->s_CutScenes->isCutScenePlaying) << "the intro starts with the reset";
  EXPECT_NEAR(SecondsUntil(t0, [&] { return enemy->GetTransform().Position() == kStart; }), 2.0, kSlack);
  // The player is free at 4 s, but the panel, the life count and the enemy's attack flag change a
  // second later, at 5 s. The checks in between pin down that order.
  EXPECT_NEAR(SecondsUntil(t0, [&] { return player->isMove; }), 2.0 + kTimeline, kSlack);
  EXPECT_TRUE(panel->ActiveSelf());
  EXPECT_EQ(gm->_Get_Extra_Life_By_Ad, 2);
  EXPECT_TRUE(enemy->isAttack) << "the enemy is released only at the very end";
  EXPECT_NEAR(SecondsUntil(t0, [&] { return !panel->ActiveSelf(); }), 3.0 + kTimeline, kSlack);
  // One ad life is used, from 2 to 1, and only at the end of the reset.
  EXPECT_EQ(gm->_Get_Extra_Life_By_Ad, 1);
  EXPECT_FALSE(gm->isExtraLife_UI || enemy->isAttack);
  EXPECT_EQ(gm->Day, 1);
  // Unlike the normal reset, this one leaves both day counters alone, so the intro shows the same
  // day again.
  EXPECT_EQ(gm->Available_Days, 0);
  EXPECT_TRUE(gm->isExtraLife);
  EXPECT_EQ(gm->CutSceneText->Text(), "Day 1");
}

struct GameOverCase {
  // Both the expected name of the running sequence and the name of the test case.
  const char* name;
  bool giveUp;
  double label;  // seconds until the game-over label shows
  double menu;   // seconds until "MainMenu" is loaded
};

class GameOverTest : public DaySequencesTest, public ::testing::WithParamInterface<GameOverCase> {};

// Reaches the game over in two ways, by a catch or by the give-up button, and checks the same
// three stages with the times of each.
TEST_P(GameOverTest, PanelLabelAndMenuComeOnTime) {
  const GameOverCase c = GetParam();
  // No days and no ad lives are left, so a catch goes straight to the game over without an offer.
  Load(AdProviderKind::None, R"(, "Available_Days": 0, "_Get_Extra_Life_By_Ad": 0)");
  Entity* label = &gm->g_GameOver_Text->GetEntity();
  if (c.giveUp) {
    auto* button = world.GetScene().FindFirst<Com::Vostrane::UI::GameOver_BTN>();
    ASSERT_NE(button, nullptr);
    button->OnPointerClick(PointerEventData{});
  } else {
    Catch();
  }
  world.Step(kFrame);
  // For a catch the time counts from the start of the step that noticed it, for the button from
  // the end of that step.
  const double t0 = Now() - (c.giveUp ? 0 : kFrame);
  ASSERT_EQ(gm->RunningSequence(), std::string(c.name));
  EXPECT_NEAR(SecondsUntil(t0, [&] { return gm->g_GameOver->ActiveSelf(); }), c.giveUp ? 0.5 : 2.0, kSlack);
  EXPECT_TRUE(gm->isGameOver);
  // The scene places this label switched on, so finding it off here shows that it was hidden
  // before the panel appeared.
  EXPECT_FALSE(label->ActiveSelf());
  EXPECT_NEAR(SecondsUntil(t0, [&] { return label->ActiveSelf(); }), c.label, kSlack);
  EXPECT_FLOAT_EQ(gm->c_Game_Over_BG->GetColor().a, 1.0f);
  int managerSequences = 0;
  // Loading the menu replaces the level that gm and the label point into, so this condition reads
  // only the world. The highest count over all the frames is kept, because a second sequence might
  // run only briefly.
  double menu = SecondsUntil(t0, [&] {
    managerSequences = std::max(managerSequences, GameManagerSequences());
    return world.GetScene().Name() == "MainMenu";
  });
  EXPECT_NEAR(menu, c.menu, kSlack);
  // The catch lasted all along: still one automatic game over.
  if (!c.giveUp) {
    EXPECT_EQ(managerSequences, 1);
  }
}

// The give-up route is the shorter one, with the label at 2 s and the menu at 5 s, against 6 s and
// 10 s after a catch.
INSTANTIATE_TEST_SUITE_P(Both, GameOverTest,
                         ::testing::Values(GameOverCase{"GameOver", false, 6.0, 10.0},
                                           GameOverCase{"GameOver_For_Give_UP", true, 2.0, 5.0}),
                         [](const auto& param) { return std::string(param.param.name); });

// A pause of two seconds in the middle of each sequence moves its end two seconds of real
// time later and leaves its game-clock timing alone.
struct PauseCase {
  const char* name;
  // Goes into the manager's fields as it is, so it is empty or begins with a comma.
  const char* fields;
  // Game seconds from the start of the sequence to its end, not counting the pause.
  double seconds;
};

class PauseTest : public DaySequencesTest, public ::testing::WithParamInterface<PauseCase> {
 public:
  // The extra-life reset is asked for directly, without an offer before it. The other three begin
  // with a catch, and the days and ad lives in the fields decide which of them it leads to.
  void Begin(const std::string& name) {
    if (name == "ResetCo_Extra_Life") {
      gm->isExtraLife_Co = true;
    } else {
      Catch();
    }
  }
  // Each sequence is recognised by the last thing it changes. A name that is not listed is a game
  // over, which ends with the menu.
  bool Ended(const std::string& name) {
    if (name == "ResetCo") return player->isMove;
    if (name == "Extra_Life_UI") return gm->g_Extra_Life_Ui->ActiveSelf();
    if (name == "ResetCo_Extra_Life") return gm->_Get_Extra_Life_By_Ad == 1;
    return world.GetScene().Name() == "MainMenu";
  }
};

// Pauses one second in, which falls inside each case, as the shortest one lasts 2 s.
TEST_P(PauseTest, APauseStallsTheSequenceWhereItStands) {
  const PauseCase c = GetParam();
  Load(AdProviderKind::None, c.fields);
  Begin(c.name);
  world.Step(kFrame);
  ASSERT_EQ(gm->RunningSequence(), std::string(c.name));
  const long long frame0 = world.GetTime().FrameCount();
  const double t0 = Now();
  for (int i = 0; i < 60; ++i) world.Step(kFrame);
  world.GetTime().SetTimeScale(0);
  for (int i = 0; i < 120; ++i) world.Step(kFrame);
  world.GetTime().SetTimeScale(1);
  EXPECT_NEAR(SecondsUntil(t0, [&] { return Ended(c.name); }), c.seconds, kSlack);
  // Frames go on counting during the pause while game time does not. The plain reset, for example,
  // takes 8.5 * 60 + 120 = 630 frames for its 8.5 game seconds.
  EXPECT_NEAR(static_cast<double>(world.GetTime().FrameCount() - frame0), c.seconds * 60 + 120, 2);
}

INSTANTIATE_TEST_SUITE_P(
    EachSequence, PauseTest,
    ::testing::Values(PauseCase{"ResetCo", "", 6.5 + kTimeline}, PauseCase{"Extra_Life_UI", R"(, "Available_Days": 0)", 2.0},
                      PauseCase{"ResetCo_Extra_Life", R"(, "Available_Days": 0)", 3.0 + kTimeline},
                      PauseCase{"GameOver", R"(, "Available_Days": 0, "_Get_Extra_Life_By_Ad": 0)", 10.0}),
    [](const auto& param) { return std::string(param.param.name); });

// Loads the scene itself, because the shared Load would play the first intro to its end and this
// test needs its beginning.
TEST_F(DaySequencesTest, IntroPlaysBothSoundsAndHidesTheDayLabelAtItsStart) {
  AdvertisingSystem::Of(world).SetProvider(AdProvider(AdProviderKind::None));
  ASSERT_TRUE(world.LoadSceneFromText(Scene(""), "level")) << world.LastError();
  gm = world.GetScene().FindFirst<GameManager>();
  // Both sounds use the same clip, so they are told apart by when they play.
  gm->s_CutScenes->s_Day_Effect = AudioClipName{"steps"};
  gm->s_CutScenes->s_Getting_Up = AudioClipName{"steps"};
  TextLabel* text = gm->CutSceneText.Get();
  // Full alpha before the first frame, so that the drop to 0 must come from the intro.
  text->SetColor(Color(1, 1, 1, 1));
  world.Step(kFrame);
  EXPECT_FALSE(text->GetEntity().ActiveSelf());
  world.Step(kFrame);
  EXPECT_FLOAT_EQ(text->GetColor().a, 0.0f) << "the label kept the alpha it had before the intro";
  AudioSource* audio = gm->s_AudioPlayer.Get();
  EXPECT_EQ(audio->OneShotsPlaying(), 0);
  // Two frames have been stepped, and the intro began in the first of them, so time counts from
  // the end of that one.
  const double t0 = Now() - kFrame;
  // The day effect with the day text, the getting-up sound with the timeline (0.5 s clips).
  EXPECT_NEAR(SecondsUntil(t0, [&] { return audio->OneShotsPlaying() > 0; }), 1.0, kSlack);
  // Waits for the day effect to run out at about 1.5 s. Without this the next wait would find the
  // first sound still playing and take it for the second.
  EXPECT_GT(SecondsUntil(t0, [&] { return audio->OneShotsPlaying() == 0; }), 1.0);
  EXPECT_NEAR(SecondsUntil(t0, [&] { return audio->OneShotsPlaying() > 0; }), 3.0, kSlack);
}

}  // namespace
