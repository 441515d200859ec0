/*
 * Runs the day intro on the fixture level and times its steps by what shows on screen. The fixture
 * gives the manager's director a two-second timeline before the first frame, since the level
 * starts its intro there. The first test follows that intro to its end; the second waits for it to
 * finish, then starts another on the same manager to see how it begins from the state the first
 * one left.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/game_flow/cut_scenes.h"
#include "game/game_flow/game_manager.h"
#include "level_fixture.h"
#include "platform/animation/animation_data.h"
#include "platform/animation/timeline_player.h"
#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/text_label.h"

namespace {

using namespace Platform;
using Com::Vostrane::Manager::GameManager;
using GameFlowTest::kFrame;
using GameFlowTest::StepUntil;

constexpr float kTimeline = 2.0f;
// Sequences resume on frame boundaries: allow a frame and a bit either way.
constexpr float kSlack = 1.5f * kFrame;

class DayIntroTest : public ::testing::Test {
 protected:
  // Nothing is stepped in here, so each test sees the intro from its first frame.
  void SetUp() override {
    Com::Vostrane::RegisterGameTypes();
    ASSERT_TRUE(world.LoadSceneFromText(GameFlowTest::LevelScene(), "level")) << world.LastError();
    gm = world.GetScene().FindFirst<GameManager>();
    auto timeline = std::make_shared<TimelineAsset>();
    timeline->duration = kTimeline;
    gm->c_Director->SetTimeline(timeline);
    bg = gm->CutSceneBG.Get();
    text = gm->CutSceneText.Get();
  }
  // Seconds of game time since the intro started (it starts in the first frame).
  float Since() const { return static_cast<float>(world.GetTime().GameTime()) - kFrame; }

  World world{GameFlowTest::Options()};
  GameManager* gm = nullptr;
  Image* bg = nullptr;
  TextLabel* text = nullptr;
};

// The steps are one second apart: label at 1 s, its fade at 2 s, timeline at 3 s. The playing flag
// drops at 4 s plus the timeline, so at 6 s.
TEST_F(DayIntroTest, StepsFollowTheWaitingTime) {
  world.Step(kFrame);
  EXPECT_TRUE(gm->s_CutScenes->isCutScenePlaying);
  EXPECT_TRUE(bg->GetEntity().ActiveSelf());
  EXPECT_FALSE(text->GetEntity().ActiveSelf());

  ASSERT_GT(StepUntil(world, [&] { return text->GetEntity().ActiveSelf(); }), 0);
  EXPECT_NEAR(Since(), 1.0f, kSlack);
  EXPECT_EQ(text->Text(), "Day 1");

  // Waits for full alpha first. A label that is still fading in is also below 1, and the next wait
  // would take that for the start of the fade out.
  ASSERT_GT(StepUntil(world, [&] { return text->GetColor().a >= 1.0f; }), 0);
  ASSERT_GT(StepUntil(world, [&] { return text->GetColor().a < 1.0f; }), 0);
  EXPECT_NEAR(Since(), 2.0f, kSlack + kFrame);

  ASSERT_GT(StepUntil(world, [&] { return gm->c_Director->IsPlaying(); }), 0);
  EXPECT_NEAR(Since(), 3.0f, kSlack);
  EXPECT_FALSE(bg->GetEntity().ActiveSelf());
  EXPECT_TRUE(gm->s_CutScenes->isCutScenePlaying);

  ASSERT_GT(StepUntil(world, [&] { return !gm->s_CutScenes->isCutScenePlaying; }), 0);
  EXPECT_NEAR(Since(), 4.0f + kTimeline, kSlack);
  // The label stays up, transparent; the background is hidden and faded out.
  EXPECT_TRUE(text->GetEntity().ActiveSelf());
  EXPECT_FLOAT_EQ(text->GetColor().a, 0.0f);
  EXPECT_FLOAT_EQ(bg->GetColor().a, 0.0f);
}

TEST_F(DayIntroTest, SecondIntroFadesTheBackgroundInFromClear) {
  // Once the first intro is over the background is fully clear, which is the starting point that
  // this test needs.
  ASSERT_GT(StepUntil(world, [&] { return gm->isGameStart; }), 0);
  ASSERT_FLOAT_EQ(bg->GetColor().a, 0.0f);

  gm->StartSequence(gm->s_CutScenes->SceneOneCo(gm->CutSceneBG, gm->CutSceneText, gm->c_Director, "Day 2",
                                                gm->s_AudioPlayer));
  EXPECT_TRUE(bg->GetEntity().ActiveSelf());
  // The condition is never true, so exactly 15 frames pass, a quarter of a second into the fade.
  // The 20 below bring it to 35, past half a second.
  StepUntil(world, [] { return false; }, 15);
  EXPECT_GT(bg->GetColor().a, 0.0f);
  EXPECT_LT(bg->GetColor().a, 1.0f);
  StepUntil(world, [] { return false; }, 20);
  EXPECT_FLOAT_EQ(bg->GetColor().a, 1.0f);
  ASSERT_GT(StepUntil(world, [&] { return text->GetEntity().ActiveSelf(); }), 0);
  EXPECT_EQ(text->Text(), "Day 2");
}

}  // namespace
