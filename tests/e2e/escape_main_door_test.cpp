// The real level in Practice, headless: the player walks to the main door, every lock on it is
// worked open as the interaction controller will work it, and the player leaves through the
// door; the main menu comes 1 s plus the escape timeline less half a second after the escape.
#include <gtest/gtest.h>

#include "escape_driver.h"
#include "game/escape/chain_lock.h"
#include "game/escape/code_lock.h"
#include "game/escape/main_door_controller.h"
#include "game/escape/pad_lock.h"
#include "game/escape/remote_lock.h"
#include "game/escape/wood_lock.h"
#include "platform/animation/timeline_player.h"
#include "platform/render/mesh_renderer.h"

namespace {

using namespace Com::Vostrane::Player;
using Platform::Vec3;

// Bedroom start, through the bedroom door into the hall, up to the main door.
const std::vector<Vec3> kToTheHall = {{-5.0f, 0, -4.0f}, {-3.9f, 0, -4.0f}};
const std::vector<Vec3> kToTheDoor = {{-2.2f, 0, -4.0f}, {-0.2f, 0, -6.0f}, {0.0f, 0, -6.95f}};

TEST(EscapeMainDoor, EveryLockOpenedThenThePlayerLeavesThroughTheDoor) {
  EscapeDriver::Driver d(11);
  ASSERT_TRUE(d.Ready());
  ASSERT_TRUE(d.WaitForIntro());
  ASSERT_TRUE(d.Walk(kToTheHall));
  d.OpenDoor("Door_Bedroom_Hall");
  ASSERT_TRUE(d.Walk(kToTheDoor));

  auto* door = d.Scene().FindFirst<Main_Door_Controller>();
  ASSERT_NE(door, nullptr);
  ASSERT_EQ(door->s_Chains.size(), 2u);
  ASSERT_EQ(door->s_Wood.size(), 2u);
  ASSERT_TRUE(door->s_PadLock && door->s_Code_Lock && door->s_Remote_Lock);
  const float timeline = door->c_Director->Duration();
  ASSERT_GT(timeline, 0.5f);

  // Standing in the zone, the door waits while any lock holds.
  std::vector<LOCKBASECLASS*> locks;
  for (auto& c : door->s_Chains) locks.push_back(c.Get());
  for (auto& w : door->s_Wood) locks.push_back(w.Get());
  locks.push_back(door->s_PadLock.Get());
  locks.push_back(door->s_Remote_Lock.Get());
  locks.push_back(door->s_Code_Lock.Get());
  auto* codeLook = door->s_Code_Lock->GetEntity().GetComponent<Platform::MeshRenderer>();
  ASSERT_EQ(codeLook->MainTexture(), "display_locked");
  double escapeStart = -1;
  for (size_t i = 0; i < locks.size(); ++i) {
    SCOPED_TRACE(locks[i]->GetEntity().Name());
    const Vec3 hung = locks[i]->GetTransform().Position();
    int frames = 0;
    while (!locks[i]->isPickUp && frames < 60 * 5) {
      locks[i]->OVERRIDE_UNLOCK_OBJECT();
      d.Step();
      ++frames;
      if (door->isEscapeCo && escapeStart < 0) escapeStart = d.Time();
    }
    EXPECT_TRUE(locks[i]->isPickUp) << "a lock takes seconds, not minutes";
    if (i + 1 < locks.size()) {
      EXPECT_FALSE(door->isEscapeCo) << "the door waits while a lock holds";
      d.Idle(45);
      // Chains, planks and the padlock drop; the code and remote locks stay and change.
      const bool falls = dynamic_cast<PadLock*>(locks[i]) || dynamic_cast<Chain_Lock*>(locks[i]) ||
                         dynamic_cast<Wood_Lock*>(locks[i]);
      const float drop = hung.y - locks[i]->GetTransform().Position().y;
      if (falls) EXPECT_GT(drop, 0.3f);
      else EXPECT_NEAR(drop, 0, 1e-3f);
    }
  }
  EXPECT_EQ(codeLook->MainTexture(), "display_unlocked");

  // The last lock's unlocking (not its release) with the player in the zone starts the escape.
  ASSERT_TRUE(door->isEscapeCo);
  ASSERT_GT(escapeStart, 0);
  const int frames = d.FramesUntilLevelLeft();
  ASSERT_GT(frames, 0) << "the level was never left";
  EXPECT_TRUE(d.LeftForMainMenu()) << d.World().LastError();
  EXPECT_NEAR(d.Time() - escapeStart, 1.0 + timeline - 0.5, EscapeDriver::kFrame * 1.01);
}

}  // namespace
