/*
 * Runs an enemy AI component headless in a two-room scene and checks its patrol, door pass, sight,
 * chase, catch, knock-out and reset from outside. Most tests fill a RoomsOptions, let Load() build
 * a world from the generated scene text, advance it in fixed steps and read the component's public
 * flags, its agent and its animator. The fixture owns one tuning object that each Load() in a test
 * hands to the new enemy, so the patrol wait counter kept in it carries over from one case to the
 * next. Pointers into a scene last until the next Load() replaces the world. The last test
 * exercises the tuning object without an enemy.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/enemy/ai_base_class.h"
#include "game/enemy/ai_value.h"
#include "game/enemy/apply_ai.h"
#include "game/game_flow/game_manager.h"
#include "game/game_types.h"
#include "game/house/door.h"
#include "game/player/movement.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/navigation/nav_agent.h"
#include "platform/physics/box_collider.h"
#include "two_rooms.h"

using namespace Platform;
using namespace EnemyTest;
using Com::Vostrane::EnemySetup::AI_BASE_CLASS;
using Com::Vostrane::EnemySetup::AI_VALUE;
using Com::Vostrane::Environmet::Door;
using Com::Vostrane::Manager::GameManager;
using Com::Vostrane::Player::Movement;

namespace {

// Timers in seconds turn into exact frame counts at this step, and the knock-out test multiplies
// by it to get seconds back.
constexpr float kDt = 1.0f / 60;

// None leaves the enemy without a game manager at all, which is a different case from a manager
// with neither flag set.
enum class Mode { None, Easy, Hard };

class EnemyAi : public testing::Test {
 protected:
  // Runs before any Load(). The layer masks are taken from the world the fixture is constructed
  // with but used in the later ones, so both worlds must number their layers alike.
  void SetUp() override {
    Com::Vostrane::RegisterGameTypes();
    value = std::make_unique<AI_VALUE>();
    value->Ray_Range = 1.5f;
    value->_Door_Waiting_Timer = 0.3f;
    value->_Door_Close_Timer = 2.0f;
    value->Agent_Height = 1.8f;
    value->Agent_Radius = 0.4f;
    value->Agent_Speed = 2.0f;
    value->Agent_Jog_Speed = 3.5f;
    value->Agent_Stop_Distance = 0.5f;
    // Equal ends make the random draw come out as 20, which lets the patrol tests count a wait to
    // the exact frame.
    value->_Set_Timer = {20, 20};
    // Zero means the wait has run out, so the first frame of an enemy at rest draws a wait and a
    // point at once.
    value->_Count_Timer = 0;
    value->_Timer = 1;
    value->Ray_Cast_Offset = 1.5f;
    value->Green_Area_Lenght = 3.0f;
    value->Red_Area_Lenght = 1.2f;
    value->ViewAngle = 180;
    value->Max_Distance_Lenght = 2.5f;
    value->l_Player = world->Layers().GetMask({"Player"});
    value->l_Obstricals = world->Layers().GetMask({"Wall"});
  }

  // Builds a fresh world and points enemy and movement into it; references from an earlier call
  // are dead afterwards. Checks use EXPECT because gtest's ASSERT macros need a function that
  // returns void.
  AI_BASE_CLASS& Load(const RoomsOptions& o, Mode mode = Mode::Easy, const char* storedMode = nullptr) {
    // The fixed seed 7 makes random draws repeat from run to run.
    world = std::make_unique<World>(WorldOptions{"", "", true, 7, true, {}});
    // Has to be stored before the scene loads, so that the choice is already there when the
    // scene's manager looks for it.
    if (storedMode) world->Settings().SetString("GameMod", storedMode);
    EXPECT_TRUE(world->LoadSceneFromText(TwoRooms(o), "two_rooms.json")) << world->LastError();
    Scene& scene = world->GetScene();
    enemy = scene.FindById(kEnemyId)->GetComponent<AI_BASE_CLASS>();
    EXPECT_NE(enemy, nullptr);
    enemy->_Value = value.get();
    movement = Player().GetComponent<Movement>();
    // With liveManager the scene's own manager decides, so the mode argument is ignored and the
    // manager member is not refreshed.
    if (!o.liveManager) {
      // The holder stays inactive so the level's manager never runs here.
      manager = scene.FindById(kModeHolderId)->GetComponent<GameManager>();
      manager->isEasy = mode == Mode::Easy;
      manager->isHard = mode == Mode::Hard;
      enemy->s_GameManager = mode == Mode::None ? nullptr : manager;
    }
    return *enemy;
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world->Step(kDt);
  }
  Vec3 EnemyPos() const { return enemy->GetTransform().Position(); }
  Entity& Player() const { return *world->GetScene().FindById(kPlayerId); }
  NavAgent& Agent() const { return *enemy->c_Agent; }
  // Leaves height out, so only the distance over the floor counts: (1, 5, 1) to (4, 0, 5) gives 5.
  static float FlatDistance(Vec3 a, Vec3 b) { return Distance(Vec3{a.x, 0, a.z}, Vec3{b.x, 0, b.z}); }

  // The enemy's own arrival rule, as it will see it in the next frame.
  bool Resting() const {
    // A path still being worked out counts as not resting, so a destination set a moment ago is
    // not mistaken for an arrival.
    const NavAgent& a = Agent();
    return !a.PathPending() && a.RemainingDistance() <= a.StoppingDistance() &&
           (!a.HasPath() || a.Velocity().SqrLength() == 0);
  }
  // Steps until Resting(), or -1.
  int StepUntilResting(int maxFrames) {
    // Steps before it looks, so the result is at least 1 and an enemy already at rest still spends
    // a frame. The patrol test asks Resting() first, or it would lose one count of the wait.
    for (int i = 1; i <= maxFrames; ++i) {
      Step();
      if (Resting()) return i;
    }
    return -1;
  }

  // Declared before world and therefore destroyed after it, so the tuning object outlives the
  // enemy that points at it.
  std::unique_ptr<AI_VALUE> value;
  // Exists from construction because SetUp() needs its layers before a scene is loaded.
  std::unique_ptr<World> world = std::make_unique<World>(WorldOptions{});
  AI_BASE_CLASS* enemy = nullptr;
  GameManager* manager = nullptr;
  Movement* movement = nullptr;
};

// Separates what is ready after loading (the links to player, movement, animator and patrol
// points) from what is checked after the first step (agent values copied from the tuning object,
// and the start point).
TEST_F(EnemyAi, SetsUpItsAgentAndFindsItsPartners) {
  RoomsOptions o;
  o.patrolPoints = {{2, 0, 1}, {4, 0, 5}};
  AI_BASE_CLASS& ai = Load(o);
  ASSERT_TRUE(ai.c_Agent);
  EXPECT_EQ(ai._Player.Get(), &Player());
  EXPECT_EQ(ai.s_Movement.Get(), movement);
  EXPECT_EQ(ai.c_Anim.Get(), ai.GetEntity().GetComponent<Animator>());
  EXPECT_EQ(ai.a_Patrol_Point.size(), 2u);
  Step();
  EXPECT_EQ(Agent().Speed(), 2.0f);
  EXPECT_EQ(Agent().StoppingDistance(), 0.5f);
  EXPECT_EQ(Agent().Radius(), 0.4f);
  EXPECT_EQ(Agent().Height(), 1.8f);
  EXPECT_LT(Distance(ai._Start_Position, {3, 0, 3}), 0.01f);
  // The first frame only marks the return from the dead state as done.
  EXPECT_TRUE(ai.isDeadDone);
}

TEST_F(EnemyAi, AnEnemyWithoutAnAgentGetsOne) {
  // Built by hand because Load() expects the two rooms and assigns tuning values. The enemy member
  // stays null here, so fixture helpers that go through it cannot be used.
  world = std::make_unique<World>(WorldOptions{});
  ASSERT_TRUE(world->LoadSceneFromText(R"({"entities": [
    {"id": 1, "name": "Player", "tag": "Player"},
    {"id": 2, "name": "Enemy", "components": [{"type": "AI_BASE_CLASS"}]}]})", "bare.json")) << world->LastError();
  auto* ai = world->GetScene().FindFirst<AI_BASE_CLASS>();
  ASSERT_NE(ai, nullptr);
  ASSERT_TRUE(ai->c_Agent);
  EXPECT_EQ(ai->c_Agent.Get(), ai->GetEntity().GetComponent<NavAgent>());
  // No tuning asset and no mode: it must simply stay put.
  world->Step(kDt);
  // Without a mode the knock-out length is 60 seconds, the same as in Hard.
  EXPECT_EQ(ai->_Set_Dead_Timer, 60.0f);
  EXPECT_EQ(ai->GetTransform().Position(), Vec3{});
}

TEST_F(EnemyAi, PatrolWaitsAtEachPointForTheDrawnNumberOfFrames) {
  RoomsOptions o;
  o.enemy = {1.5f, 0, 1.5f};
  o.patrolPoints = {{1.5f, 0, 1.5f}, {4.5f, 0, 4.5f}};
  Load(o);
  bool visited[2] = {false, false};
  // The first frame draws the first wait and point.
  Step();
  EXPECT_EQ(value->_Count_Timer, 20.0f);
  for (int waits = 0; waits < 6; ++waits) {
    // Drawing the point it stands at leaves it resting at once.
    if (!Resting()) {
      ASSERT_GT(StepUntilResting(900), 0);
    }
    const Vec3 here = EnemyPos();
    int nearest = FlatDistance(here, o.patrolPoints[0]) < FlatDistance(here, o.patrolPoints[1]) ? 0 : 1;
    // The agent stops 0.5 short of its point; the other 0.05 is slack.
    EXPECT_LE(FlatDistance(here, o.patrolPoints[static_cast<size_t>(nearest)]), 0.55f);
    visited[nearest] = true;
    // Resting: the shared counter goes down by _Timer a frame until it has run out.
    int counted = 0;
    float last = value->_Count_Timer;
    // The limit of 100 ends the loop if the counter stops going down.
    while (value->_Count_Timer > 0 && counted < 100) {
      Step();
      EXPECT_EQ(value->_Count_Timer, last - 1);
      EXPECT_EQ(FlatDistance(EnemyPos(), here), 0.0f);
      last = value->_Count_Timer;
      ++counted;
    }
    // A wait of 20 lowered by a _Timer of 1 takes 20 frames.
    EXPECT_EQ(counted, 20) << "wait " << waits << " at " << nearest;
    // The next frame draws a new wait and a new point.
    Step();
    EXPECT_EQ(value->_Count_Timer, 20.0f);
  }
  // Six random draws could all land on one point; the fixed seed keeps the outcome the same in
  // each run.
  EXPECT_TRUE(visited[0] && visited[1]);
}

TEST_F(EnemyAi, OpensAClosedDoorInItsWayAndClosesItBehind) {
  RoomsOptions o;
  o.enemy = {2, 0, 3};
  o.enemyYaw = 90;
  o.door = true;
  o.patrolPoints = {{10, 0, 3}};
  AI_BASE_CLASS& ai = Load(o);
  Door* door = world->GetScene().FindById(kDoorId)->GetComponent<Door>();
  ASSERT_NE(door, nullptr);

  bool halted = false, opened = false;
  float haltedX = 0;
  int frame = 0;
  // The same frame counter runs on into the next loop, so finding the door gets 600 frames and the
  // whole pass 1200.
  for (; frame < 600 && !ai.isPatrolContinue; ++frame) Step();
  ASSERT_TRUE(ai.isPatrolContinue) << "never found the door";
  EXPECT_EQ(ai.s_Door.Get(), door);
  EXPECT_FALSE(door->isDoor_Open);
  for (; frame < 1200 && ai.isPatrolContinue; ++frame) {
    Step();
    // Only the first halt is recorded, since the agent starts and stops again later in the pass.
    if (Agent().IsStopped() && !halted) {
      halted = true;
      haltedX = EnemyPos().x;
    }
    if (door->isDoor_Open && !opened) {
      opened = true;
      // It waited in front of the closed door before opening it.
      EXPECT_LT(EnemyPos().x, 5.7f);
    }
  }
  EXPECT_TRUE(halted);
  EXPECT_LT(haltedX, 5.7f);
  EXPECT_TRUE(opened);
  EXPECT_FALSE(ai.isPatrolContinue);
  EXPECT_FALSE(ai.s_Door);
  // Closed behind it, with the enemy through to the far room.
  EXPECT_FALSE(door->isDoor_Open);
  // The wall stands between the rooms near x 6: below 5.7 is the near side of the doorway, above
  // 6.3 the far side.
  EXPECT_GT(EnemyPos().x, 6.3f);
  // The open flag is already false here; one more second lets the door leaf swing back to its
  // closed rotation.
  Step(60);
  EXPECT_LT(AngleBetween(door->GetTransform().LocalRotation(), Quat::Identity()), 0.5f);
  ASSERT_GT(StepUntilResting(900), 0);
  EXPECT_LE(FlatDistance(EnemyPos(), {10, 0, 3}), 0.55f);
}

TEST_F(EnemyAi, ACatchWhileWaitingAtADoorHoldsThroughTheDoorPass) {
  RoomsOptions o;
  o.enemy = {2, 0, 3};
  o.enemyYaw = 90;
  o.door = true;
  o.patrolPoints = {{10, 0, 3}};
  AI_BASE_CLASS& ai = Load(o);
  Door* door = world->GetScene().FindById(kDoorId)->GetComponent<Door>();
  int frame = 0;
  for (; frame < 600 && !ai.isPatrolContinue; ++frame) Step();
  ASSERT_TRUE(ai.isPatrolContinue) << "never found the door";
  // The player creeps up behind the enemy while it waits at the closed door.
  Player().GetTransform().SetPosition(EnemyPos() - Vec3{1.0f, 0, 0});
  // The player is now 1.0 behind the enemy, inside the red area of 1.2, so the catch needs no view
  // of the player. One frame takes the sight, the next acts on it.
  Step(2);
  ASSERT_TRUE(ai.isAttack);
  const Vec3 caughtAt = EnemyPos();
  bool opened = false;
  for (; frame < 1200 && ai.isPatrolContinue; ++frame) {
    Step();
    opened = opened || door->isDoor_Open;
  }
  ASSERT_FALSE(ai.isPatrolContinue);
  EXPECT_TRUE(opened);
  EXPECT_FALSE(door->isDoor_Open);
  Step(60);
  // An undisturbed door pass sets the agent walking again once the door is open. The halt of the
  // catch has to outlast that, or the enemy would walk away from a caught player.
  EXPECT_TRUE(Agent().IsStopped());
  EXPECT_LT(FlatDistance(EnemyPos(), caughtAt), 0.05f);
  EXPECT_TRUE(ai.isAttack);
}

struct SightCase {
  const char* what;
  Vec3 enemy;
  float yaw;
  Vec3 player;
  bool chasing;
  bool approaches;
};

TEST_F(EnemyAi, SightFollowsTheViewConeTheRangeAndTheLineOfSight) {
  // ViewAngle 180: the edge of the cone lies exactly to the enemy's side.
  const SightCase cases[] = {
      {"ahead, inside the green area", {9, 0, 3}, 0, {9, 0, 5.5f}, true, true},
      {"slightly inside the cone edge", {9, 0, 3}, 0, {6.6f, 0, 3.05f}, true, true},
      {"on the cone edge, close enough", {9, 0, 3}, 0, {6.6f, 0, 3}, false, true},
      {"on the cone edge, beyond the approach distance", {9, 0, 3}, 0, {11.7f, 0, 3}, false, false},
      {"behind, close enough", {9, 0, 3}, 0, {9, 0, 0.8f}, false, true},
      {"ahead but outside the green area", {11, 0, 0.5f}, 0, {11, 0, 5.5f}, false, false},
      {"ahead through the doorway", {7, 0, 3}, -90, {4.5f, 0, 3}, true, true},
      {"ahead behind a wall", {7, 0, 1}, -90, {4.5f, 0, 1}, false, false},
  };
  // At yaw 0 the enemy looks along +z. The player at (6.6, 3.05) is 2.4 to the side and 0.05
  // ahead, about 88.8 degrees off the heading and inside the 90 degree half cone; at z 3 the angle
  // is exactly 90 and does not count as seen.
  for (const SightCase& c : cases) {
    SCOPED_TRACE(c.what);
    RoomsOptions o;
    o.enemy = c.enemy;
    o.enemyYaw = c.yaw;
    o.player = c.player;
    AI_BASE_CLASS& ai = Load(o);
    // Sight is taken at the end of a frame and acted on in the next.
    Step(2);
    // The green area is plain distance, so it holds behind the enemy and through a wall as well.
    EXPECT_TRUE(ai.isGreen_Area == (Distance(c.enemy, c.player) <= 3.0f));
    EXPECT_EQ(ai.isChessingPlayer, c.chasing);
    // Two frames in, the path may be ready or still being worked out; either shows that the enemy
    // was sent.
    const bool sent = Agent().HasPath() || Agent().PathPending();
    EXPECT_EQ(sent, c.approaches);
    if (c.approaches) {
      EXPECT_LT(FlatDistance(Agent().Destination(), c.player), 0.5f);
    }
    EXPECT_FALSE(ai.isAttack);
  }
}

TEST_F(EnemyAi, ChasesAtJoggingSpeedOnlyInHardMode) {
  const struct {
    Mode mode;
    float speed;
  } cases[] = {{Mode::Easy, 2.0f}, {Mode::Hard, 3.5f}, {Mode::None, 2.0f}};
  for (auto c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    RoomsOptions o;
    o.enemy = {9, 0, 1};
    o.player = {9, 0, 3.8f};
    AI_BASE_CLASS& ai = Load(o, c.mode);
    Step(2);
    ASSERT_TRUE(ai.isChessingPlayer);
    EXPECT_EQ(Agent().Speed(), c.speed);
    // Gives the agent time to pick up speed and the animator time to change state.
    Step(10);
    EXPECT_GT(Agent().Velocity().Length(), 0.1f);
    const bool jogging = c.mode == Mode::Hard;
    EXPECT_EQ(ai.c_Anim->GetBool("isJog"), jogging);
    EXPECT_EQ(ai.c_Anim->GetBool("isWalk"), !jogging);
    EXPECT_EQ(ai.c_Anim->CurrentStateName(), jogging ? "Jog" : "Walk");
    // The player slips away: once the enemy arrives where it last saw the player the chase
    // ends and it walks again.
    Player().GetTransform().SetPosition({2, 0, 30});
    int frames = 0;
    // The player is out of reach, so the chase ends when the enemy arrives at its last
    // destination; the limit keeps a chase that does not end from hanging the test.
    while (ai.isChessingPlayer && frames < 600) {
      Step();
      ++frames;
    }
    EXPECT_FALSE(ai.isChessingPlayer);
    // The walking speed is checked one frame after the chase flag drops, when the next decision
    // has been made.
    Step();
    EXPECT_EQ(Agent().Speed(), 2.0f);
    Step(60);
    EXPECT_FALSE(ai.c_Anim->GetBool("isJog"));
    EXPECT_FALSE(ai.c_Anim->GetBool("isWalk"));
  }
}

// Counts the temporary sources in the scene that carry this clip, so a result of 1 shows that a
// sound was started and not doubled.
int TemporaryEmitters(World& world, const char* clip) {
  int n = 0;
  for (AudioSource* s : world.GetScene().FindAll<AudioSource>())
    if (s->IsTemporary() && s->Clip().name == clip) ++n;
  return n;
}

TEST_F(EnemyAi, CatchesAPlayerBehindItAtCloseRange) {
  RoomsOptions o;
  o.enemy = {9, 0, 3};
  o.player = {9, 0, 2.1f};
  // Set before Load(), with one entry in each list so that the clip name to look for is known.
  value->a_JumpscareSound = {"scream"};
  value->a_Axe_Hit_Sound = {"axe_hit"};
  AI_BASE_CLASS& ai = Load(o);
  // The player stands 0.9 behind the enemy: outside the view cone but inside the red area of 1.2.
  Step(2);
  EXPECT_TRUE(ai.isRed_Area);
  EXPECT_TRUE(ai.isAttack);
  EXPECT_FALSE(movement->isMove);
  EXPECT_TRUE(Agent().IsStopped());
  // The caught player's view turns to the enemy's head within a quarter second.
  Step(16);
  const Transform& view = world->GetScene().FindById(kCameraId)->GetTransform();
  // The expected view target is 1.5 above the enemy's feet, the same height as Ray_Cast_Offset.
  const Vec3 head = o.enemy + Vec3{0, 1.5f, 0};
  EXPECT_LT(AngleBetween(view.Forward(), head - view.Position()), 1.0f);
  // The attack animation plays and calls the scream and the axe blow by name.
  EXPECT_TRUE(ai.c_Anim->GetBool("isAttack"));
  EXPECT_EQ(ai.c_Anim->CurrentStateName(), "Attack");
  EXPECT_EQ(TemporaryEmitters(*world, "scream"), 1);
  Step(30);
  EXPECT_EQ(TemporaryEmitters(*world, "axe_hit"), 1);
  // A caught player stays caught; noises go unheard meanwhile.
  ai.Patrol_To_Sound({2, 0, 2});
  EXPECT_FALSE(Agent().PathPending());
  Step(30);
  EXPECT_TRUE(ai.isAttack);
  EXPECT_FALSE(movement->isMove);
  EXPECT_LT(FlatDistance(EnemyPos(), o.enemy), 0.05f);
}

TEST_F(EnemyAi, AWallBetweenKeepsThePlayerSafeAndTheEnemyPatrolling) {
  RoomsOptions o;
  o.enemy = {5.5f, 0, 1};
  o.player = {6.5f, 0, 1};
  o.patrolPoints = {{2, 0, 1}};
  AI_BASE_CLASS& ai = Load(o);
  Step(2);
  // The player is 1.0 away, so the red area holds; the wall in the line of sight is what prevents
  // the catch.
  EXPECT_TRUE(ai.isRed_Area);
  EXPECT_TRUE(ai.isObstricalInMiddle);
  Step(120);
  EXPECT_FALSE(ai.isAttack);
  EXPECT_TRUE(movement->isMove);
  EXPECT_LT(EnemyPos().x, 4.5f);
}

TEST_F(EnemyAi, WaitsOutAPatrolPointWithThePlayerBehindAWall) {
  RoomsOptions o;
  o.enemy = {5.5f, 0, 1};
  o.player = {6.5f, 0, 1};
  o.patrolPoints = {{2, 0, 1}};
  // Standing at a point, partway through its wait.
  value->_Count_Timer = 30;
  AI_BASE_CLASS& ai = Load(o);
  Step(2);
  ASSERT_TRUE(ai.isRed_Area);
  ASSERT_TRUE(ai.isObstricalInMiddle);
  // The wait goes on one count a frame, neither stalled nor doubled by the player so near.
  float last = value->_Count_Timer;
  while (value->_Count_Timer > 0) {
    Step();
    // ASSERT leaves the test at the first wrong count. With EXPECT a stalled counter would keep
    // this loop running forever.
    ASSERT_EQ(value->_Count_Timer, last - 1);
    last = value->_Count_Timer;
  }
  Step();
  // The counter started at 30, so reading 20 shows a fresh draw and not a leftover.
  EXPECT_EQ(value->_Count_Timer, 20.0f);
  Step(120);
  EXPECT_FALSE(ai.isAttack);
  EXPECT_LT(EnemyPos().x, 4.5f);
}

TEST_F(EnemyAi, DayResetReleasesTheHaltOfTheCatch) {
  RoomsOptions o;
  o.enemy = {9, 0, 3};
  o.player = {9, 0, 2.1f};
  o.patrolPoints = {{2, 0, 1}};
  AI_BASE_CLASS& ai = Load(o);
  Step(5);
  ASSERT_TRUE(ai.isAttack);
  // What the day reset does with the enemy.
  Player().GetTransform().SetPosition({3, 0, 30});
  // Resetting switches the agent off and moves the enemy. Enabling the agent and clearing isAttack
  // are left to the caller, done below after checking that the enemy stays put.
  ai.Reset_Position({10, 0, 5});
  EXPECT_FALSE(Agent().Enabled());
  EXPECT_EQ(EnemyPos(), (Vec3{10, 0, 5}));
  Step(3);
  EXPECT_EQ(EnemyPos(), (Vec3{10, 0, 5}));
  ai.c_Agent->SetEnabled(true);
  ai.isAttack = false;
  // Four seconds at speed 2 are ample to get from x 10 to below 8, even after a patrol wait. The
  // enemy itself must release the agent's halt, since nothing here does.
  Step(240);
  EXPECT_FALSE(Agent().IsStopped());
  EXPECT_LT(EnemyPos().x, 8.0f);
}

TEST_F(EnemyAi, NoisesAreHeardOnlyWhileFreeToMove) {
  const struct {
    const char* what;
    bool attack, dead, agentOff, heard;
  } cases[] = {
      {"free", false, false, false, true},
      {"attacking", true, false, false, false},
      {"knocked out", false, true, false, false},
      {"switched off by a reset", false, false, true, false},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.what);
    RoomsOptions o;
    o.enemy = {9, 0, 3};
    AI_BASE_CLASS& ai = Load(o);
    // The first frame finishes the agent's setup, so the flags are set after it.
    Step();
    ai.isAttack = c.attack;
    ai.isDead = c.dead;
    if (c.agentOff) ai.c_Agent->SetEnabled(false);
    ai.Patrol_To_Sound({10, 0, 5});
    EXPECT_EQ(Agent().PathPending(), c.heard);
    Step();
    EXPECT_EQ(Agent().HasPath(), c.heard);
  }
}

TEST_F(EnemyAi, KnockOutLastsByModeAndEndsAtTheStartPoint) {
  const struct {
    Mode mode;
    float seconds;
  } cases[] = {{Mode::Easy, 120}, {Mode::Hard, 60}};
  for (auto c : cases) {
    SCOPED_TRACE(c.seconds);
    RoomsOptions o;
    o.enemy = {2, 0, 1};
    o.patrolPoints = {{4.5f, 0, 5}};
    AI_BASE_CLASS& ai = Load(o, c.mode);
    // Walks the enemy well away from its start, so that the place where it falls and the place
    // where it gets up can be told apart. In the second case the shared counter may still hold a
    // wait from the first.
    Step(90);
    const Vec3 fell = EnemyPos();
    ASSERT_GT(FlatDistance(fell, o.enemy), 1.0f);
    EXPECT_EQ(ai._Set_Dead_Timer, c.seconds);
    ai.isDead = true;
    int frames = 0;
    // The limit lies well above the longest knock-out: 120 seconds are 7200 frames.
    while (ai.isDead && frames < 20000) {
      Step();
      ++frames;
      if (frames == 1) {
        EXPECT_FALSE(Agent().Enabled());
        EXPECT_FALSE(ai.c_Anim->Enabled());
        EXPECT_FALSE(ai.isChessingPlayer);
      }
    }
    EXPECT_FALSE(ai.isDead);
    // Down for the whole knock-out, to within a couple of frames.
    EXPECT_NEAR(frames * kDt, c.seconds, 3 * kDt);
    // When isDead clears, the enemy is still where it fell; the move back to the start point comes
    // with the next frame.
    EXPECT_LT(FlatDistance(EnemyPos(), fell), 0.05f);
    Step();
    EXPECT_TRUE(ai.isDeadDone);
    EXPECT_TRUE(Agent().Enabled());
    EXPECT_TRUE(ai.c_Anim->Enabled());
    // The timer is full again, ready for another knock-out.
    EXPECT_EQ(ai._Dead_Timer, c.seconds);
    EXPECT_LT(FlatDistance(EnemyPos(), o.enemy), 0.05f);
  }
}

TEST_F(EnemyAi, ModeComesFromTheStoredChoice) {
  const struct {
    const char* mode;
    bool present;
    float knockOut;
  } cases[] = {{"Practice", false, 0}, {"Easy", true, 120}, {"Hard", true, 60}};
  for (auto c : cases) {
    SCOPED_TRACE(c.mode);
    RoomsOptions o;
    o.enemy = {2, 0, 1};
    o.patrolPoints = {{4.5f, 0, 5}};
    o.liveManager = true;
    // The mode argument has no effect with a live manager; the stored string decides.
    AI_BASE_CLASS& ai = Load(o, Mode::None, c.mode);
    Step(60);
    // In Practice the enemy's entity is switched off, and the knock-out length in that row is not
    // looked at.
    EXPECT_EQ(ai.GetEntity().ActiveInHierarchy(), c.present);
    if (c.present) {
      EXPECT_EQ(ai._Set_Dead_Timer, c.knockOut);
      EXPECT_GT(FlatDistance(EnemyPos(), o.enemy), 0.5f);
    } else {
      // Never started: nothing of it runs.
      EXPECT_FALSE(ai.isDeadDone);
      EXPECT_EQ(EnemyPos(), o.enemy);
    }
  }
}

TEST_F(EnemyAi, AnimationsCanOverrideTheSpeedUntilTheNextDecision) {
  RoomsOptions o;
  o.enemy = {9, 0, 3};
  AI_BASE_CLASS& ai = Load(o);
  Step();
  // Called by name, as an animation event would be; the result tells whether the event was found.
  // The speed lasts one frame, because the next step writes the walking speed again.
  ASSERT_TRUE(ai.InvokeEvent("_Override_Speed", 0.75f));
  EXPECT_EQ(Agent().Speed(), 0.75f);
  Step();
  EXPECT_EQ(Agent().Speed(), 2.0f);
  EXPECT_TRUE(ai.HasEvent("Attack_Effect"));
  EXPECT_TRUE(ai.HasEvent("Attack_Axe_Sound_Effect"));
}

TEST_F(EnemyAi, DirectionsFromAnglesFollowTheHeading) {
  RoomsOptions o;
  o.enemyYaw = 90;
  AI_BASE_CLASS& ai = Load(o);
  const struct {
    float angle;
    bool global;
    Vec3 expected;
  } cases[] = {{0, true, {0, 0, 1}}, {90, true, {1, 0, 0}}, {0, false, {1, 0, 0}}, {-90, false, {0, 0, 1}},
               {90, false, {0, 0, -1}}};
  // Angles run clockwise from +z, and a local one has the enemy's yaw of 90 added: 0 becomes 90
  // and gives +x, -90 becomes 0 and gives +z, 90 becomes 180 and gives -z.
  for (auto c : cases) {
    const Vec3 d = ai.DirFromAngel(c.angle, c.global);
    EXPECT_NEAR(d.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(d.y, 0.0f, 1e-6f);
    EXPECT_NEAR(d.z, c.expected.z, 1e-4f);
  }
}

// The sight ray starts Ray_Cast_Offset (1.5) above the enemy's feet and runs level, parallel
// to the line from its feet to the player's. A beam at head height near the player blocks it;
// a low crate near the player does not, though it would block a ray at floor height or one
// aimed down at the player's feet.
TEST_F(EnemyAi, SightRayRunsLevelAtItsOffsetHeight) {
  // The beam spans heights 1.4 to 1.6 and the crate 0 to 0.8. A ray aimed from 1.5 down to the
  // feet 4 away would be at about 0.15 by x 4.6 and hit the crate.
  const struct {
    const char* what;
    Vec3 center, size;
    bool blocked;
  } cases[] = {
      {"beam at the offset height", {4.6f, 1.5f, 3}, {0.2f, 0.2f, 2}, true},
      {"crate at floor height", {4.6f, 0.4f, 3}, {0.2f, 0.8f, 2}, false},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.what);
    RoomsOptions o;
    o.enemy = {1, 0, 3};
    o.enemyYaw = 90;
    o.player = {5, 0, 3};
    AI_BASE_CLASS& ai = Load(o);
    Entity* box = world->GetScene().CreateEntity("Obstacle");
    // The sight ray is blocked by the layers in l_Obstricals, so the box has to be on Wall.
    box->SetLayer(world->Layers().NameToLayer("Wall"));
    box->GetTransform().SetPosition(c.center);
    box->AddComponent<BoxCollider>()->SetSize(c.size);
    Step(2);
    // At 4.0 the player is beyond the green area of 3.0, yet the line of sight is still tested.
    EXPECT_NEAR(ai._Distance_To_Player, 4.0f, 1e-3f);
    EXPECT_EQ(ai.isObstricalInMiddle, c.blocked);
  }
}

// Frames of the door pass at 60 frames per second: halted at once, the door opens after
// _Door_Waiting_Timer (0.3 s = 18 frames), the enemy walks on after another 18, and the door
// closes _Door_Close_Timer (2 s = 120 frames) after that.
TEST_F(EnemyAi, DoorPassKeepsItsWaits) {
  RoomsOptions o;
  o.enemy = {2, 0, 3};
  o.enemyYaw = 90;
  o.door = true;
  o.patrolPoints = {{10, 0, 3}};
  AI_BASE_CLASS& ai = Load(o);
  Door* door = world->GetScene().FindById(kDoorId)->GetComponent<Door>();
  int frame = 0;
  for (; frame < 600 && !ai.isPatrolContinue; ++frame) Step();
  ASSERT_TRUE(ai.isPatrolContinue) << "never found the door";
  EXPECT_TRUE(Agent().IsStopped());
  int opened = -1, walked = -1, closed = -1;
  for (int f = 1; f <= 400 && closed < 0; ++f) {
    Step();
    if (opened < 0 && door->isDoor_Open) opened = f;
    if (walked < 0 && !Agent().IsStopped()) walked = f;
    // The door is closed at the start, so a closing counts only once an opening has been seen.
    if (opened >= 0 && closed < 0 && !door->isDoor_Open) closed = f;
  }
  EXPECT_EQ(opened, 18);
  EXPECT_EQ(walked, 36);
  // 18 frames to open, 18 more to walk on and 120 until closing add up to 156, counted from the
  // frame that found the door.
  EXPECT_EQ(closed, 156);
  EXPECT_FALSE(ai.isPatrolContinue);
}

TEST(AiValue, RandomPatrolPointAndWaitingRule) {
  World world{WorldOptions{"", "", true, 3, true, {}}};
  ASSERT_TRUE(world.LoadSceneFromText(R"({"entities": [
    {"id": 1, "name": "A", "position": [1, 0, 2]}, {"id": 2, "name": "B", "position": [5, 0, 6]}]})", "points.json"));
  AI_VALUE v;
  std::vector<Ref<Entity>> points{world.GetScene().FindById(1), world.GetScene().FindById(2)};
  bool seen[2] = {false, false};
  for (int i = 0; i < 200; ++i) {
    Vec3 p = v._GET_RANDOM_PATROL_POINT(world.GetRandom(), points);
    ASSERT_TRUE(p == (Vec3{1, 0, 2}) || p == (Vec3{5, 0, 6}));
    // The comparison serves as the index: point A marks entry 0, point B entry 1.
    seen[p.x == 5] = true;
  }
  EXPECT_TRUE(seen[0] && seen[1]);
  // An empty list gives the zero vector.
  EXPECT_EQ(v._GET_RANDOM_PATROL_POINT(world.GetRandom(), {}), (Vec3{}));

  v._Set_Timer = {10, 15};
  v._Timer = 2;
  v._Count_Timer = 0;
  // With the counter run out, the call draws a new wait from the range and returns true, the sign
  // to pick a new point. Otherwise it takes _Timer off the counter and returns false, so a draw of
  // 12 would go to 10.
  EXPECT_TRUE(v.isWaitingTimer(world.GetRandom()));
  EXPECT_GE(v._Count_Timer, 10.0f);
  EXPECT_LE(v._Count_Timer, 15.0f);
  const float drawn = v._Count_Timer;
  EXPECT_FALSE(v.isWaitingTimer(world.GetRandom()));
  EXPECT_EQ(v._Count_Timer, drawn - 2);
}

}  // namespace
