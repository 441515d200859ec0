/*
 * Tests the level's manager from the outside: each test loads the fixture level into a world of
 * its own, sets flags on the enemy, the player or the doors as other scripts would, steps some
 * frames and reads the manager's state. They cover what is set when the level loads, the random
 * placing of items in the first frame, the settings slider, the intro, and the way a catch leads
 * to a new day, an extra-life offer or a game over. Stored settings and the random seed have to be
 * given before the level is loaded.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/enemy/ai_base_class.h"
#include "game/escape/garage_shutter.h"
#include "game/escape/main_door_controller.h"
#include "game/game_flow/cut_scenes.h"
#include "game/game_flow/game_manager.h"
#include "game/game_flow/spown_point.h"
#include "game/player/cross_input.h"
#include "game/player/movement.h"
#include "level_fixture.h"
#include "platform/core/entity.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/device.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/slider.h"
#include "platform/ui/text_label.h"
#include "platform/animation/timeline_player.h"
#include "platform/audio/audio_source.h"

namespace {

using namespace Platform;
using Com::Vostrane::EnemySetup::AI_BASE_CLASS;
using Com::Vostrane::InputSystem::Cross_Input;
using Com::Vostrane::Manager::GameManager;
using Com::Vostrane::Player::Garage_Shutter;
using Com::Vostrane::Player::Main_Door_Controller;
using Com::Vostrane::Player::Movement;
using Com::Vostrane::Player::SpownPoint;
using GameFlowTest::LevelScene;
using GameFlowTest::Options;
using GameFlowTest::StepUntil;

class GameManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { Com::Vostrane::RegisterGameTypes(); }

  // The world is passed in because tests need different seeds and settings, and some go through
  // several worlds. Each call points gm at the manager of the scene just loaded. Extra fields have
  // to begin with a comma.
  void Load(World& world, const std::string& managerFields = "") {
    ASSERT_TRUE(world.LoadSceneFromText(LevelScene(managerFields), "level")) << world.LastError();
    gm = world.GetScene().FindFirst<GameManager>();
    ASSERT_NE(gm, nullptr);
  }
  Entity* ById(World& world, int id) { return world.GetScene().FindById(id); }
  // Finds the placed items by the suffix that copies of a template carry in their names.
  std::vector<Entity*> Clones(World& world) {
    std::vector<Entity*> out;
    for (auto& e : world.GetScene().Entities())
      if (e->Name().ends_with("(Clone)")) out.push_back(e.get());
    return out;
  }

  // Belongs to the world that was loaded last, so it must not be used once that world is gone.
  GameManager* gm = nullptr;
};

// The checks before the first step show what loading alone sets up; those after it show what the
// first frame adds.
TEST_F(GameManagerTest, FirstStartIsEasyWithSliderAtFiveAndDayOne) {
  World world{Options()};
  Load(world);
  Entity* enemy = ById(world, 4);
  // Created: slider from the (empty) store, mode from the default.
  EXPECT_FLOAT_EQ(gm->c_Slider->Value(), 5.0f);
  EXPECT_EQ(gm->c_DropDown->Options(), Device::QualityNames());
  EXPECT_EQ(gm->c_DropDown->Value(), world.GetDevice().QualityLevelIndex());
  EXPECT_EQ(gm->_GetGameMod, "Easy");
  EXPECT_TRUE(gm->isEasy);
  EXPECT_FALSE(gm->isPractice || gm->isHard);
  EXPECT_TRUE(enemy->ActiveSelf());
  EXPECT_EQ(gm->s_Enemy.Get(), enemy->GetComponent<AI_BASE_CLASS>());
  EXPECT_EQ(gm->_Enemy_Start_Point, (Vec3{3, 0, 4}));
  EXPECT_NE(gm->s_Input.Get(), nullptr);
  EXPECT_NE(gm->s_Movement.Get(), nullptr);
  EXPECT_NE(gm->c_Director.Get(), nullptr);
  EXPECT_NE(gm->s_AudioPlayer.Get(), nullptr);

  world.Step(GameFlowTest::kFrame);
  EXPECT_EQ(world.GetDevice().TargetFrameRate(), 60);
  EXPECT_FALSE(ById(world, 14)->ActiveSelf());
  EXPECT_FLOAT_EQ(gm->s_Input->_MouseSensitivity, 5.0f);
  // The default mode is used but not written back, so the store still has no entry for it.
  EXPECT_FALSE(world.Settings().HasKey("GameMod"));

  auto* label = ById(world, 12)->GetComponent<TextLabel>();
  // The label appears after about a second of the intro, so 200 frames leave plenty of room.
  ASSERT_GT(StepUntil(world, [&] { return ById(world, 12)->ActiveSelf(); }, 200), 0);
  EXPECT_EQ(label->Text(), "Day 1");
}

struct ModeCase {
  const char* stored;
  bool practice, easy, hard;
  bool enemyActive;
};

// Flags are checked right after loading, the enemy only after 30 frames, so that later frames get
// a chance to change it.
TEST_F(GameManagerTest, ModeFlagsAndEnemyActivation) {
  const ModeCase cases[] = {
      {"Practice", true, false, false, false},
      {"Easy", false, true, false, true},
      {"Hard", false, false, true, true},
      // Compared exactly: anything else sets no flag and leaves the enemy as placed.
      {"hard", false, false, false, true},
      {"", false, false, false, true},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.stored);
    World world{Options()};
    // Has to come before Load, because the manager has read the mode by the time loading is done.
    world.Settings().SetString("GameMod", c.stored);
    Load(world);
    EXPECT_EQ(gm->_GetGameMod, c.stored);
    EXPECT_EQ(gm->isPractice, c.practice);
    EXPECT_EQ(gm->isEasy, c.easy);
    EXPECT_EQ(gm->isHard, c.hard);
    StepUntil(world, [] { return false; }, 30);
    EXPECT_EQ(ById(world, 4)->ActiveSelf(), c.enemyActive);
  }
}

TEST_F(GameManagerTest, PracticeNeverCountsACatch) {
  World world{Options()};
  world.Settings().SetString("GameMod", "Practice");
  Load(world);
  // 400 frames go well past the intro, so the catch check has been running in normal play too.
  StepUntil(world, [] { return false; }, 400);
  EXPECT_FALSE(gm->isReset());
  EXPECT_EQ(gm->Day, 1);
  EXPECT_EQ(gm->Available_Days, 2);
  EXPECT_FALSE(gm->isResetCalled || gm->isExtraLife || gm->isExtraLife_UI || gm->isGameOverCalled);
}

// Spawn points of the fixture, by entity id.
std::string Points(std::initializer_list<int> ids) {
  // Builds a list of entity references as scene text: 21 and 23 give [{"entity": 21}, {"entity":
  // 23}]. The size is still 1 before the first entry, so no comma is put there.
  std::string s = "[";
  for (int id : ids) s += (s.size() > 1 ? ", " : "") + std::string("{\"entity\": ") + std::to_string(id) + "}";
  return s + "]";
}
std::string Templates(std::initializer_list<const char*> names) {
  std::string s = "[";
  for (const char* n : names) s += (s.size() > 1 ? ", " : "") + std::string("{\"template\": \"") + n + "\"}";
  return s + "]";
}

// A point that one group has taken must be closed to the others. Several seeds are tried because
// the draw is random, and one run might pick 23 by luck.
TEST_F(GameManagerTest, PointSharedByTwoGroupsTakesOneItem) {
  // The big group can only use 21; the small group lists 21 too but must fall back to 23.
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    World world{Options(seed)};
    Load(world, ", \"_Big_Object_Spown_Point\": " + Points({21}) + ", \"_Big_Object\": " + Templates({"Saw"}) +
                    ", \"_Small_Object_Spown_Point\": " + Points({21, 23}) +
                    ", \"_Small_Object\": " + Templates({"Crowbar"}));
    world.Step(GameFlowTest::kFrame);
    Entity* saw = world.GetScene().FindByName("Saw(Clone)");
    Entity* crowbar = world.GetScene().FindByName("Crowbar(Clone)");
    ASSERT_NE(saw, nullptr);
    ASSERT_NE(crowbar, nullptr);
    EXPECT_EQ(saw->GetTransform().Position(), ById(world, 21)->GetTransform().Position());
    EXPECT_EQ(crowbar->GetTransform().Position(), ById(world, 23)->GetTransform().Position());
    EXPECT_EQ(Clones(world).size(), 2u);
    // The flag on the point is what marks it as taken, whichever group used it.
    EXPECT_TRUE(ById(world, 21)->GetComponent<SpownPoint>()->isSpown);
    EXPECT_TRUE(ById(world, 23)->GetComponent<SpownPoint>()->isSpown);
  }
}

// Five items go onto six points, and some points are listed by more than one group.
TEST_F(GameManagerTest, EveryTemplatePlacedOnceOnDistinctPointsUnrotated) {
  // The lists always leave room. Three items share 20, 21, 22 and 24, so even when one of them
  // takes 24 the screwdriver still has 23. Point 25 belongs to the shotgun alone.
  const std::string fields =
      ", \"_Big_Object_Spown_Point\": " + Points({20, 21, 22, 24}) + ", \"_Big_Object\": " + Templates({"Saw", "Crowbar"}) +
      ", \"_Small_Object_Spown_Point\": " + Points({20, 21, 22, 24}) + ", \"_Small_Object\": " + Templates({"Remote"}) +
      ", \"_House_Inside_Object_Spown_Point\": " + Points({23, 24}) +
      ", \"_House_Inside_Objects\": " + Templates({"Screwdriver"}) + ", \"_Shotgun_Spown_Point\": " + Points({25}) +
      ", \"_Shotgun\": " + Templates({"Shotgun"});
  std::set<int> sawPoints;
  for (uint64_t seed : {11u, 12u, 13u, 14u, 15u, 16u}) {
    SCOPED_TRACE(seed);
    World world{Options(seed)};
    Load(world, fields);
    world.Step(GameFlowTest::kFrame);

    std::map<std::string, int> pointOf;  // clone name -> spawn point id
    for (Entity* clone : Clones(world)) {
      EXPECT_EQ(clone->Parent(), nullptr) << clone->Name();
      EXPECT_LT(AngleBetween(clone->GetTransform().Rotation(), Quat::Identity()), 1e-3f) << clone->Name();
      // 0 stands for no match, which works because no spawn point has that id.
      int at = 0;
      for (int id : {20, 21, 22, 23, 24, 25})
        if (Distance(ById(world, id)->GetTransform().Position(), clone->GetTransform().Position()) < 1e-4f) at = id;
      EXPECT_NE(at, 0) << clone->Name() << " is not on a spawn point";
      // Copies are keyed by name, so a template placed twice shows up here as a name already
      // present.
      EXPECT_EQ(pointOf.count(clone->Name()), 0u) << clone->Name() << " placed twice";
      pointOf[clone->Name()] = at;
    }
    ASSERT_EQ(pointOf.size(), 5u);
    std::set<int> used;
    for (auto& [name, id] : pointOf) used.insert(id);
    // A set drops repeated ids, so a shared point would leave fewer than five.
    EXPECT_EQ(used.size(), 5u) << "two items share a point";
    for (int id : used) EXPECT_TRUE(ById(world, id)->GetComponent<SpownPoint>()->isSpown);
    EXPECT_EQ(pointOf.at("Shotgun(Clone)"), 25);
    EXPECT_TRUE(pointOf.at("Screwdriver(Clone)") == 23 || pointOf.at("Screwdriver(Clone)") == 24);
    sawPoints.insert(pointOf.at("Saw(Clone)"));
    // These numbers count the items placed in each group.
    EXPECT_EQ(gm->_Big_Object_Number, 2);
    EXPECT_EQ(gm->_Small_Object_Number, 1);
    EXPECT_EQ(gm->_House_Inside_Object_Number, 1);
    EXPECT_EQ(gm->_Shotgun_Number, 1);
  }
  // The point is drawn at random, not taken in list order.
  EXPECT_GT(sawPoints.size(), 1u);
}

TEST_F(GameManagerTest, PlacementStopsWhenAGroupRunsOutOfPoints) {
  std::vector<std::string> lines;
  // The sink keeps a reference to the local list, so it is reset below before the list goes out of
  // scope.
  Log::SetSink([&](const std::string& l) { lines.push_back(l); });
  World world{Options()};
  // Three big items for two points, and a small group whose only point the big group took.
  Load(world, ", \"_Big_Object_Spown_Point\": " + Points({20, 21}) + ", \"_Big_Object\": " +
                  Templates({"Saw", "Crowbar", "Remote"}) + ", \"_Small_Object_Spown_Point\": " + Points({20}) +
                  ", \"_Small_Object\": " + Templates({"Screwdriver"}) + ", \"_Shotgun_Spown_Point\": " +
                  Points({25}) + ", \"_Shotgun\": " + Templates({"Shotgun"}));
  world.Step(GameFlowTest::kFrame);
  Log::SetSink(nullptr);
  // Saw and Crowbar take 20 and 21, Remote finds nothing left, Screwdriver's only point is gone,
  // and Shotgun still gets 25. That makes three.
  EXPECT_EQ(Clones(world).size(), 3u);
  EXPECT_NE(world.GetScene().FindByName("Saw(Clone)"), nullptr);
  EXPECT_NE(world.GetScene().FindByName("Crowbar(Clone)"), nullptr);
  EXPECT_EQ(world.GetScene().FindByName("Remote(Clone)"), nullptr);
  EXPECT_EQ(world.GetScene().FindByName("Screwdriver(Clone)"), nullptr);
  // Later groups still get their turn.
  EXPECT_NE(world.GetScene().FindByName("Shotgun(Clone)"), nullptr);
  // Counts the items that were placed, not the three that were asked for.
  EXPECT_EQ(gm->_Big_Object_Number, 2);
  EXPECT_EQ(gm->_Small_Object_Number, 0);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Restart Called"), 0);
  // The shortage is reported in the log with the name of the group's field.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.find("_Big_Object") != std::string::npos; }));
}

TEST_F(GameManagerTest, SliderDrivesStoreAndInputInTheSameFrame) {
  World world{Options()};
  Load(world);
  world.Step(GameFlowTest::kFrame);
  ASSERT_FLOAT_EQ(gm->s_Input->_MouseSensitivity, 5.0f);

  // The value must pass from the slider to the store and from there to the input within one step,
  // so the order of the two inside the manager's frame matters.
  gm->c_Slider->SetValue(7.5f);
  world.Step(GameFlowTest::kFrame);
  EXPECT_FLOAT_EQ(world.Settings().GetFloat("MouseSensitivity", -1), 7.5f);
  EXPECT_FLOAT_EQ(gm->s_Input->_MouseSensitivity, 7.5f);

  // The store is the source for the aggregator: a stray write is put back from the store.
  gm->s_Input->_MouseSensitivity = 1.0f;
  world.Step(GameFlowTest::kFrame);
  EXPECT_FLOAT_EQ(gm->s_Input->_MouseSensitivity, 7.5f);

  // The next level start shows the stored value.
  Load(world);
  // Loading again in the same world keeps its settings, so the new slider starts from 7.5 and not
  // from the default of 5.
  EXPECT_FLOAT_EQ(gm->c_Slider->Value(), 7.5f);
}

// The cut-scene flag follows each intro, while the game-start flag is set by the end of the first
// one and then stays.
TEST_F(GameManagerTest, IntroHidesMainUiAndGameStartStaysOn) {
  World world{Options()};
  Load(world);
  Entity* mainUi = ById(world, 10);
  world.Step(GameFlowTest::kFrame);
  EXPECT_TRUE(gm->isCutScene);
  EXPECT_FALSE(gm->isGameStart);
  EXPECT_FALSE(mainUi->ActiveSelf());

  // WaitingTime 1 and an empty timeline: the intro lasts 4 s.
  int frames = StepUntil(world, [&] { return !gm->isCutScene; }, 400);
  // 4 s are 240 frames, so the limit of 400 is only reached if the intro never ends.
  ASSERT_GT(frames, 0);
  EXPECT_TRUE(gm->isGameStart);
  EXPECT_TRUE(mainUi->ActiveSelf());

  // A later intro hides the controls again but the game stays started.
  gm->StartSequence(gm->s_CutScenes->SceneOneCo(gm->CutSceneBG, gm->CutSceneText, gm->c_Director, "Day 2",
                                                gm->s_AudioPlayer));
  world.Step(GameFlowTest::kFrame);
  EXPECT_TRUE(gm->isCutScene);
  EXPECT_TRUE(gm->isGameStart);
  EXPECT_FALSE(mainUi->ActiveSelf());
  ASSERT_GT(StepUntil(world, [&] { return !gm->isCutScene; }, 400), 0);
  EXPECT_TRUE(mainUi->ActiveSelf());
}

// A catch needs three things at once: the enemy attacking, the player unable to move and the enemy
// not dead. The first two parts each leave one of them out.
TEST_F(GameManagerTest, CatchCountsOneDayHoweverLongTheAttack) {
  std::vector<std::string> lines;
  Log::SetSink([&](const std::string& l) { lines.push_back(l); });
  World world{Options()};
  Load(world);
  world.Step(GameFlowTest::kFrame);
  AI_BASE_CLASS* enemy = gm->s_Enemy.Get();
  Movement* player = gm->s_Movement.Get();

  // Attacking but the player still free, or caught by a dead enemy: no catch.
  enemy->isAttack = true;
  StepUntil(world, [] { return false; }, 5);
  player->isMove = false;
  enemy->isDead = true;
  StepUntil(world, [] { return false; }, 5);
  EXPECT_EQ(gm->Day, 1);

  enemy->isDead = false;
  // The catch lasts for 30 frames, but the day must rise only once, from 1 to 2. The reset flag,
  // which stays set, is what the manager has to show for it.
  StepUntil(world, [] { return false; }, 30);
  Log::SetSink(nullptr);
  EXPECT_EQ(gm->Day, 2);
  EXPECT_EQ(gm->Available_Days, 1);
  EXPECT_TRUE(gm->isResetCalled);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Restart Called"), 1);
}

// Walks through the last day by hand: the catch that uses it up, the end of its reset, the next
// catch and the request for another life. The flags are set directly, so the full length of the
// reset need not be played.
TEST_F(GameManagerTest, ExtraLifePhaseWaitsForTheLastResetToEnd) {
  World world{Options()};
  Load(world, ", \"Available_Days\": 1");
  world.Step(GameFlowTest::kFrame);
  gm->s_Movement->isMove = false;
  gm->s_Enemy->isAttack = true;
  world.Step(GameFlowTest::kFrame);
  EXPECT_EQ(gm->Available_Days, 0);
  EXPECT_EQ(gm->Day, 2);
  // The reset of the last day is still under way.
  StepUntil(world, [] { return false; }, 10);
  // No days are left, but the catch is still held and the reset is marked as running. Opening the
  // phase now would turn this same catch into an offer.
  EXPECT_FALSE(gm->isExtraLife);
  EXPECT_FALSE(gm->isExtraLife_UI);

  // Its end releases the player and clears the guard; the phase opens with no catch pending.
  gm->isResetCalled = false;
  gm->s_Movement->isMove = true;
  gm->s_Enemy->isAttack = false;
  world.Step(GameFlowTest::kFrame);
  EXPECT_TRUE(gm->isExtraLife);
  EXPECT_FALSE(gm->isExtraLife_UI);
  EXPECT_EQ(gm->Day, 2);

  // The next catch raises the offer, not another day.
  gm->s_Movement->isMove = false;
  gm->s_Enemy->isAttack = true;
  StepUntil(world, [] { return false; }, 10);
  // With the phase open and ad lives left, a catch leads to the offer; with none left it leads to
  // the game over, as the next test shows.
  EXPECT_TRUE(gm->isExtraLife_UI);
  EXPECT_FALSE(gm->isGameOverCalled);
  EXPECT_EQ(gm->Day, 2);

  // The offer's button asks for the extra-life reset: the request is taken in one frame and
  // the offer stays up while the reset runs; neither the day nor the days left change.
  gm->isExtraLife_Co = true;
  world.Step(GameFlowTest::kFrame);
  EXPECT_FALSE(gm->isExtraLife_Co);
  EXPECT_TRUE(gm->isExtraLife_UI);
  EXPECT_EQ(gm->Day, 2);
  EXPECT_EQ(gm->Available_Days, 0);
}

// Having nothing left opens the extra-life phase but does not end the game by itself. The game
// over comes only with the catch, and the day stays at 1.
TEST_F(GameManagerTest, CatchWithoutAdLivesCallsGameOver) {
  World world{Options()};
  Load(world, ", \"Available_Days\": 0, \"_Get_Extra_Life_By_Ad\": 0");
  world.Step(GameFlowTest::kFrame);
  EXPECT_TRUE(gm->isExtraLife);
  EXPECT_FALSE(gm->isGameOverCalled);
  gm->s_Movement->isMove = false;
  gm->s_Enemy->isAttack = true;
  StepUntil(world, [] { return false; }, 10);
  EXPECT_TRUE(gm->isGameOverCalled);
  EXPECT_FALSE(gm->isExtraLife_UI);
  EXPECT_EQ(gm->Day, 1);
}

// Each route is tried in a fresh world, so the flag of one door cannot stand in for the other.
TEST_F(GameManagerTest, EitherEscapeRouteSwitchesTheEnemyOff) {
  for (int route = 0; route < 2; ++route) {
    SCOPED_TRACE(route == 0 ? "main door" : "garage shutter");
    World world{Options()};
    Load(world);
    StepUntil(world, [] { return false; }, 3);
    EXPECT_FALSE(gm->isEscape);
    EXPECT_TRUE(ById(world, 4)->ActiveSelf());
    if (route == 0) {
      world.GetScene().FindFirst<Main_Door_Controller>()->isEscapeCo = true;
    } else {
      world.GetScene().FindFirst<Garage_Shutter>()->isEscape_Co = true;
    }
    // Allows a second frame, as the door's flag may be read before or after the manager's turn in
    // the first.
    StepUntil(world, [] { return false; }, 2);
    EXPECT_TRUE(gm->isEscape);
    EXPECT_FALSE(ById(world, 4)->ActiveSelf());
    // Switched off again every frame of the escape.
    ById(world, 4)->SetActive(true);
    // A single step is enough to undo the switch by hand, so the manager keeps the enemy off and
    // does not act just once.
    world.Step(GameFlowTest::kFrame);
    EXPECT_FALSE(ById(world, 4)->ActiveSelf());
  }
}

}  // namespace
