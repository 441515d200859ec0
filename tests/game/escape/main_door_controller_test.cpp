/*
 * Checks when the main door lets the player escape and what that escape sets going. A scene text
 * places the door, its locks, the player and an optional enemy; the tests set the locks' flags
 * directly, step the world and watch isEscapeCo, which turns true when every lock is open and the
 * player is in the zone. From there the sequence stops the enemy, waits, plays the timeline and
 * loads the menu, which is timed in game seconds. Further tests cover collecting the locks below
 * the door and drawing the zone's guide.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "escape_fixture.h"
#include "game/enemy/apply_ai.h"
#include "game/escape/chain_lock.h"
#include "game/escape/code_lock.h"
#include "game/escape/main_door_controller.h"
#include "game/escape/pad_lock.h"
#include "game/escape/remote_lock.h"
#include "game/escape/wood_lock.h"
#include "platform/animation/timeline_player.h"
#include "platform/navigation/nav_agent.h"
#include "platform/render/guide_drawer.h"

using namespace Platform;
using namespace Com::Vostrane::Player;
using EscapeTest::Step;
using EscapeTest::Vec;

namespace {

// Together these put the zone's centre at (6, 1, 5). kHalf holds half-extents, so the zone runs
// from (5.5, 0, 4.5) to (6.5, 2, 5.5).
const Vec3 kDoorAt{5, 0, 5};
const Vec3 kOffset{1, 1, 0};
const Vec3 kHalf{0.5f, 1, 0.5f};

// The door at kDoorAt (turned by `doorYaw`) with two chains, a plank, a padlock, a code lock
// and a remote lock below it, an inactive chain that does not count, the escape timeline of
// 2 s, the player at `player` and, unless `practice`, the enemy.
std::string DoorScene(Vec3 player, float doorYaw = 0, bool practice = false, const std::string& timeline = "escape") {
  // The locks carry differing work values, so a test can tell which of them Get_Chains overwrote
  // with the door's 30 and 3. Chain 2 and the plank hang under Bars, one level further down, so a
  // search of the door's direct children would miss them.
  std::string s = R"({"id": 1, "name": "Main Door", "position": )" + Vec(kDoorAt) + R"(, "rotation": [0, )" +
                  std::to_string(doorYaw) + R"(, 0], "components": [
      {"type": "Main_Door_Controller", "fields": {"Set_Timer": 30, "_Time": 3, "Box_Offset": )" + Vec(kOffset) +
                  R"(, "Box_Size": )" + Vec(kHalf) + R"(, "c_Player_Layer": ["Player"],
        "s_Chains": [{"entity": 2}, {"entity": 3}], "s_Wood": [{"entity": 4}], "s_PadLock": {"entity": 5},
        "s_Code_Lock": {"entity": 6}, "s_Remote_Lock": {"entity": 7}}},
      {"type": "TimelinePlayer", "fields": {"timeline": ")" + timeline + R"("}}]},
    {"id": 2, "name": "Chain 1", "parent": 1, "components": [{"type": "Chain_Lock", "fields": {"_Unlock_Timer": 5, "_Timer": 1}}]},
    {"id": 10, "name": "Bars", "parent": 1},
    {"id": 3, "name": "Chain 2", "parent": 10, "components": [{"type": "Chain_Lock", "fields": {"_Unlock_Timer": 8, "_Timer": 2}}]},
    {"id": 11, "name": "Chain Stored", "parent": 1, "active": false, "components": [{"type": "Chain_Lock"}]},
    {"id": 4, "name": "Plank", "parent": 10, "components": [{"type": "Wood_Lock", "fields": {"_Unlock_Timer": 40, "_Timer": 4}}]},
    {"id": 5, "name": "PadLock", "parent": 1, "components": [{"type": "PadLock", "fields": {"_Unlock_Timer": 7, "_Timer": 1}}]},
    {"id": 6, "name": "Code Lock", "parent": 1, "components": [{"type": "Code_Lock", "fields": {"_Unlock_Timer": 9, "_Timer": 3}}]},
    {"id": 7, "name": "Remote Lock", "parent": 1, "components": [{"type": "Remote_Lock"}]},
    )" + EscapeTest::PlayerJson(8, player);
  // The enemy stands well away from the door, and leaving it out is what makes a practice scene.
  if (!practice)
    s += R"(, {"id": 9, "name": "Enemy", "position": [20, 0, 20], "components": [{"type": "Apply_AI"}, {"type": "NavAgent"}]})";
  return s;
}

Main_Door_Controller& Door(World& world) { return *world.GetScene().FindFirst<Main_Door_Controller>(); }

LOCKBASECLASS& Lock(World& world, int id) { return *world.GetScene().FindById(id)->GetComponent<LOCKBASECLASS>(); }

// Sets the flags without any work or countdown, so the door can be tested apart from the locks'
// timing. The default of 0 matches none of the listed ids and opens all six; the stored chain, 11,
// is left as it is.
void UnlockAll(World& world, int except = 0) {
  for (int id : {2, 3, 4, 5, 6, 7})
    if (id != except) Lock(world, id).isUnlock = true;
}

// The player's box centre, for a player standing with its box `d` from the zone's centre.
Vec3 PlayerNear(Vec3 zoneCenter, Vec3 d) { return zoneCenter + d - Vec3{0, 1, 0}; }

TEST(MainDoorControllerTest, ZoneIsAWorldAlignedBoxThatIgnoresTheDoorsRotation) {
  // PlayerNear takes 1 off the height because the player's box sits that far above the entity's
  // position.
  const Vec3 center = kDoorAt + kOffset;
  // The player's box has half-extents 0.1: it overlaps the zone until its centre is 0.6 out.
  const struct {
    const char* what;
    Vec3 player;
    bool inside;
  } cases[] = {
      {"at the centre", PlayerNear(center, {0, 0, 0}), true},
      {"just inside along x", PlayerNear(center, {0.58f, 0, 0}), true},
      {"just outside along x", PlayerNear(center, {0.62f, 0, 0}), false},
      {"just inside along -z", PlayerNear(center, {0, 0, -0.58f}), true},
      {"just outside along -z", PlayerNear(center, {0, 0, -0.62f}), false},
      {"above it", PlayerNear(center, {0, 1.15f, 0}), false},
      // Where the zone would be if the door's turn carried the offset round.
      {"at the offset turned by 90 degrees", PlayerNear(kDoorAt + Vec3{0, 1, -1}, {0, 0, 0}), false},
  };
  // The expected results are the same for both turns; a zone that rotated with the door would fail
  // the last case at 90 degrees.
  for (float yaw : {0.0f, 90.0f}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << ", door turned " << yaw);
      auto world = EscapeTest::Load(DoorScene(c.player, yaw));
      UnlockAll(*world);
      Step(*world, 2);
      EXPECT_EQ(Door(*world).isEscapeCo, c.inside);
    }
  }
}

TEST(MainDoorControllerTest, EveryLockMustBeUnlockedBeforeThePlayerCanLeave) {
  const Vec3 inZone = PlayerNear(kDoorAt + kOffset, {});
  // One lock at a time is left shut, so a door that forgot to ask any one of the six would open in
  // that lock's round.
  for (int lockedId : {2, 3, 4, 5, 6, 7}) {
    SCOPED_TRACE(testing::Message() << "entity " << lockedId << " still locked");
    auto world = EscapeTest::Load(DoorScene(inZone));
    UnlockAll(*world, lockedId);
    Step(*world, 30);
    EXPECT_FALSE(Door(*world).isPlayerEscapeByDoor());
    EXPECT_FALSE(Door(*world).isEscapeCo);
    // Opening the last one while standing in the zone starts the escape at once.
    Lock(*world, lockedId).isUnlock = true;
    Step(*world);
    EXPECT_TRUE(Door(*world).isEscapeCo);
  }
}

TEST(MainDoorControllerTest, AllOpenButOutsideTheZoneWaitsUntilThePlayerStepsIn) {
  auto world = EscapeTest::Load(DoorScene({0, 0, 0}));
  UnlockAll(*world);
  // Two seconds outside the zone with everything unlocked show that the locks alone do not start
  // the escape.
  Step(*world, 120);
  EXPECT_FALSE(Door(*world).isEscapeCo);
  world->GetScene().FindById(8)->GetTransform().SetPosition(PlayerNear(kDoorAt + kOffset, {}));
  Step(*world, 2);
  EXPECT_TRUE(Door(*world).isEscapeCo);
}

// Steps until the door starts its escape; false after ten seconds.
bool StepUntilEscaping(World& world, Main_Door_Controller& door) {
  // Tests the flag before stepping, so a door that is already escaping costs no further frame.
  for (int i = 0; i < 600 && !door.isEscapeCo; ++i) Step(world);
  return door.isEscapeCo;
}

// Game seconds from the escape's start until "MainMenu" is the scene, or -1.
float SecondsToMenu(World& world, Main_Door_Controller& door, bool stepOutAndBack = false) {
  if (!StepUntilEscaping(world, door)) return -1;
  // The frame that started the escape has already been added to the clock; taking it off again
  // counts that frame as part of the escape.
  const double start = world.GetTime().GameTime() - EscapeTest::kFrame;
  for (int frame = 1; frame < 600; ++frame) {
    // During the first second the player changes place every ten frames: out for frames 1 to 9, in
    // for 10 to 19, out again from 20. It ends inside, and the moves stop long before the menu
    // replaces the scene.
    if (stepOutAndBack && frame < 60)
      world.GetScene().FindById(8)->GetTransform().SetPosition(frame % 20 < 10 ? Vec3{0, 0, 0} : PlayerNear(kDoorAt + kOffset, {}));
    Step(world);
    // The door went with the old scene once the name changes, so the loop asks the world and
    // leaves `door` alone.
    if (world.GetScene().Name() == "MainMenu") return static_cast<float>(world.GetTime().GameTime() - start);
  }
  return -1;
}

TEST(MainDoorControllerTest, EscapeStopsTheEnemyPlaysTheTimelineAndLoadsTheMenuHalfASecondBeforeItsEnd) {
  // For the 2 s timeline the sum is 1 + 2 - 0.5 = 2.5. The short one would give a wait below zero,
  // so one frame takes the place of the wait.
  const struct {
    const char* what;
    bool practice;
    const char* timeline;
    float seconds;  // 1 + duration - 0.5, a short timeline going on at the next frame
  } cases[] = {
      {"enemy present", false, "escape", 2.5f},
      {"practice, no enemy", true, "escape", 2.5f},
      {"timeline shorter than half a second", false, "short", 1.0f + EscapeTest::kFrame},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto world = EscapeTest::Load(DoorScene(PlayerNear(kDoorAt + kOffset, {}), 0, c.practice, c.timeline));
    // Both pointers are null in the practice scene, which is why the checks on them below are
    // skipped there.
    auto* ai = world->GetScene().FindFirst<Com::Vostrane::EnemySetup::Apply_AI>();
    auto* agent = world->GetScene().FindFirst<NavAgent>();
    UnlockAll(*world);
    Main_Door_Controller& door = Door(*world);
    ASSERT_TRUE(StepUntilEscaping(*world, door));
    if (!c.practice) {
      EXPECT_FALSE(ai->Enabled());
      EXPECT_FALSE(agent->Enabled());
    }
    EXPECT_EQ(door.s_Enemy.Get() != nullptr, !c.practice);
    // (The short timeline's menu comes within these frames and takes the door with it.)
    if (c.seconds < 1.1f) continue;
    // With the starting frame these make 60, the end of the one-second wait; two more frames carry
    // it past the start of the timeline.
    Step(*world, 59);
    EXPECT_FALSE(door.c_Director->IsPlaying()) << "the timeline waits a second";
    Step(*world, 2);
    EXPECT_TRUE(door.c_Director->IsPlaying());
  }
  // Timing gets a fresh world for each case, because the first loop has already used up part of
  // the escape.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto world = EscapeTest::Load(DoorScene(PlayerNear(kDoorAt + kOffset, {}), 0, c.practice, c.timeline));
    UnlockAll(*world);
    // The tolerance is a hair over one frame, leaving room for rounding in the summed frame times.
    EXPECT_NEAR(SecondsToMenu(*world, Door(*world)), c.seconds, EscapeTest::kFrame * 1.01f);
  }
}

TEST(MainDoorControllerTest, SteppingOutAndBackDuringTheEscapeStartsNoSecondOne) {
  auto world = EscapeTest::Load(DoorScene(PlayerNear(kDoorAt + kOffset, {})));
  UnlockAll(*world);
  // Counted before the start, so the escape has to add exactly one running sequence.
  const size_t before = world->Sequences().Listing().size();
  Main_Door_Controller& door = Door(*world);
  ASSERT_TRUE(StepUntilEscaping(*world, door));
  EXPECT_EQ(world->Sequences().Listing().size(), before + 1);
  // The door is already escaping, so SecondsToMenu starts measuring without another step. A
  // restarted escape would push the menu later than 2.5 s.
  EXPECT_NEAR(SecondsToMenu(*world, door, true), 2.5f, EscapeTest::kFrame * 1.01f);
}

TEST(MainDoorControllerTest, GetChainsCollectsTheActiveLocksBelowTheDoorAndGivesOnlyTheChainsItsWork) {
  auto world = EscapeTest::Load(DoorScene({0, 0, 0}));
  Main_Door_Controller& door = Door(*world);
  // The scene text has already filled these references; emptying them proves that Get_Chains finds
  // the locks by itself.
  door.s_Chains.clear();
  door.s_Wood.clear();
  door.s_PadLock.Reset();
  door.s_Code_Lock.Reset();
  door.s_Remote_Lock.Reset();
  door.Get_Chains();
  ASSERT_EQ(door.s_Chains.size(), 2u) << "the inactive chain does not count";
  EXPECT_EQ(door.s_Chains[0]->GetEntity().Id(), 2);
  EXPECT_EQ(door.s_Chains[1]->GetEntity().Id(), 3);
  ASSERT_EQ(door.s_Wood.size(), 1u);
  EXPECT_EQ(door.s_Wood[0]->GetEntity().Id(), 4);
  EXPECT_EQ(door.s_PadLock->GetEntity().Id(), 5);
  EXPECT_EQ(door.s_Code_Lock->GetEntity().Id(), 6);
  EXPECT_EQ(door.s_Remote_Lock->GetEntity().Id(), 7);
  for (int id : {2, 3}) {
    // The chains began with 5 and 1, and 8 and 2; both now hold the door's Set_Timer and _Time.
    EXPECT_EQ(Lock(*world, id)._Unlock_Timer, 30);
    EXPECT_EQ(Lock(*world, id)._Timer, 3);
  }
  EXPECT_EQ(Lock(*world, 4)._Unlock_Timer, 40);
  EXPECT_EQ(Lock(*world, 6)._Timer, 3);
  EXPECT_EQ(Lock(*world, 5)._Timer, 1);
  EXPECT_EQ(world->GetScene().FindById(11)->GetComponent<LOCKBASECLASS>()->_Unlock_Timer, 0);
}

TEST(MainDoorControllerTest, ADoorWithoutItsThreeSingleLocksNeverOpens) {
  // The zone is large and the player stands at the origin, so the missing locks are what keeps the
  // door shut.
  auto world = EscapeTest::Load(R"({"id": 1, "name": "Main Door", "components": [
      {"type": "Main_Door_Controller", "fields": {"Box_Size": [5, 5, 5], "c_Player_Layer": ["Player"]}}]},
    )" + EscapeTest::PlayerJson(8, {0, 0, 0}));
  Step(*world, 10);
  EXPECT_FALSE(Door(*world).isPlayerEscapeByDoor());
  EXPECT_FALSE(Door(*world).isEscapeCo);
}

}  // namespace

namespace {

TEST(MainDoorControllerTest, GuideDrawsTheZoneTheCheckTestsWhateverTheDoorsTurn) {
  auto world = EscapeTest::Load(DoorScene({0, 0, 0}, 90));
  Step(*world);
  GuideDrawer guides;
  Door(*world).OnDrawGuides(guides);
  ASSERT_FALSE(guides.Lines().empty());
  // The bounds start inside out, so the first point replaces them whatever its coordinates. That
  // needs at least one line, hence the assertion above.
  Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  for (auto& l : guides.Lines()) {
    for (Vec3 p : {l.a, l.b}) {
      lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z)};
      hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z)};
    }
    EXPECT_EQ(l.color, Color::Red());
  }
  // The corners should be (5.5, 0, 4.5) and (6.5, 2, 5.5) even though the door is turned by 90
  // degrees.
  EXPECT_LT(Distance(lo, kDoorAt + kOffset - kHalf), 1e-4f);
  EXPECT_LT(Distance(hi, kDoorAt + kOffset + kHalf), 1e-4f);
}

}  // namespace
