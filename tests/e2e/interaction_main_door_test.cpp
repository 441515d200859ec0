// The real level in Practice, headless, played through input only: the player finds each tool
// the main door needs, works every lock on it open with the unlock key, and leaves through the
// door. Three seeds, so the tools lie in different places each time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/escape/chain_lock.h"
#include "game/escape/code_lock.h"
#include "game/escape/main_door_controller.h"
#include "game/escape/pad_lock.h"
#include "game/escape/remote_lock.h"
#include "game/escape/wood_lock.h"
#include "route_player.h"

namespace {

using namespace Com::Vostrane::Player;
using Platform::Vec3;

class InteractionMainDoor : public ::testing::TestWithParam<uint64_t> {};

TEST_P(InteractionMainDoor, FindTheToolsOpenEveryLockAndLeave) {
  Route::RoutePlayer p(GetParam());
  ASSERT_TRUE(p.Ready());
  // HX_ROUTE_RECORD=DIR keeps each seed's input for a replay in the game.
  if (const char* dir = std::getenv("HX_ROUTE_RECORD")) {
    EXPECT_TRUE(p.RecordTo(std::string(dir) + "/main_door_" + std::to_string(GetParam()) + ".jsonl"));
  }
  ASSERT_TRUE(p.WaitForIntro()) << p.Why();
  auto* door = p.Scene().FindFirst<Main_Door_Controller>();
  ASSERT_NE(door, nullptr);
  struct Tool {
    const char* item;
    std::vector<LOCKBASECLASS*> locks;
  };
  std::vector<Tool> tools = {{"Saw", {}}, {"Crowbar", {}}, {"PadLockKey", {door->s_PadLock.Get()}},
                             {"Code", {door->s_Code_Lock.Get()}}, {"Remote", {door->s_Remote_Lock.Get()}}};
  for (auto& c : door->s_Chains) tools[0].locks.push_back(c.Get());
  for (auto& w : door->s_Wood) tools[1].locks.push_back(w.Get());
  ASSERT_FALSE(tools[0].locks.empty());
  ASSERT_FALSE(tools[1].locks.empty());

  for (const Tool& t : tools) {
    SCOPED_TRACE(t.item);
    ASSERT_TRUE(p.Fetch(t.item)) << p.Why();
    EXPECT_EQ(p.Controller()._HAND_OBJECT_NAME, t.item);
    for (LOCKBASECLASS* lock : t.locks) {
      ASSERT_NE(lock, nullptr);
      Platform::Entity* e = &lock->GetEntity();
      ASSERT_TRUE(p.Use(e, p.Centre(e), [lock] { return lock->isUnlock; })) << p.Why();
    }
    if (p.InLevel() && !door->isEscapeCo) p.Drop();
  }
  ASSERT_TRUE(p.InLevel());
  EXPECT_TRUE(door->isPlayerEscapeByDoor());
  // Into the zone in front of the door, unless the last lock was worked from inside it.
  if (!door->isEscapeCo) {
    const Vec3 zone = door->GetTransform().Position() + door->Box_Offset;
    ASSERT_TRUE(p.WalkInto(zone, door->Box_Size, [door] { return door->isEscapeCo; })) << p.Why();
  }
  // The door goes with the level once the menu is loaded.
  if (p.InLevel()) {
    EXPECT_TRUE(door->isEscapeCo);
  }
  int frames = 0;
  while (p.InLevel() && frames < 60 * 20) {
    p.Step();
    ++frames;
  }
  EXPECT_FALSE(p.InLevel()) << "the main menu follows the escape";
  EXPECT_TRUE(p.World().GetScene().Name() == "MainMenu") << p.World().LastError();
}

INSTANTIATE_TEST_SUITE_P(Seeds, InteractionMainDoor, ::testing::Values(11u, 23u, 37u));

}  // namespace
