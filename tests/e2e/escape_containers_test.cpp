// The real level in Practice, headless: the lever fitted and pulled slides the hidden door
// open in 8 s, and the box and the safe open once worked, each with a spawn point inside.
#include <gtest/gtest.h>

#include "escape_driver.h"
#include "game/escape/box_locker.h"
#include "game/escape/lever_on_off.h"
#include "game/escape/safe_lock.h"
#include "game/game_flow/spown_point.h"
#include "platform/animation/particle_system.h"

namespace {

using namespace Com::Vostrane::Player;
using Platform::Vec3;

// Both tests load the level through the driver and call the lever or lid directly instead of
// steering the player to it. Motion is then judged by stepping 1/60 s frames and comparing
// transforms with the target pose each object carries. The lids share one open-and-shut routine,
// and their spawn points are looked up before anything moves.
TEST(EscapeContainers, TheLeverOpensTheHiddenDoorInEightSeconds) {
  EscapeDriver::Driver d(13);
  ASSERT_TRUE(d.Ready());
  ASSERT_TRUE(d.WaitForIntro());
  auto* lever = d.Scene().FindFirst<lever_On_Off>();
  ASSERT_NE(lever, nullptr);
  ASSERT_TRUE(lever->_Leaber_Object && lever->_Hidden_Door && lever->_Spark && lever->_Spark_2);
  EXPECT_FALSE(lever->_Leaber_Object->ActiveSelf());
  lever->islever = true;
  d.Idle(1);
  EXPECT_TRUE(lever->_Leaber_Object->ActiveSelf());
  // Read before the switch is thrown, since the slide changes this same local position.
  const Vec3 shut = lever->_Hidden_Door->GetTransform().LocalPosition();
  lever->_Switch_On();
  d.Idle(60 * 7);
  EXPECT_GT(Platform::Distance(lever->_Hidden_Door->GetTransform().LocalPosition(), lever->_Open_Hidden_Door), 1e-3f);
  // 420 + 62 = 482 frames, about 8.03 s: still short of the target at 7 s, there just after 8.
  d.Idle(62);
  EXPECT_LT(Platform::Distance(lever->_Hidden_Door->GetTransform().LocalPosition(), lever->_Open_Hidden_Door), 1e-4f);
  EXPECT_GT(Platform::Distance(shut, lever->_Open_Hidden_Door), 0.9f) << "far enough to walk through";
}

// The spawn point within `radius` of the lid's hinge, if any.
const Com::Vostrane::Player::SpownPoint* PointInside(EscapeDriver::Driver& d, Vec3 at, float radius) {
  for (auto* p : d.Scene().FindAll<Com::Vostrane::Player::SpownPoint>())
    if (Platform::Distance(p->GetTransform().Position(), at) < radius) return p;
  return nullptr;
}

// A failed ASSERT in here leaves only this helper, so the safe is still tried after the box fails.
template <class Lid>
void WorkOpenAndShut(EscapeDriver::Driver& d, Lid& lid) {
  int frames = 0;
  while (!lid.isPickUp && frames++ < 60 * 10) {
    // Unlocking builds up over repeated calls, one per frame, for at most 600 frames (10 s).
    lid.OVERRIDE_UNLOCK_OBJECT();
    d.Step();
  }
  ASSERT_TRUE(lid.isPickUp);
  const Platform::Quat shut = lid.GetTransform().LocalRotation();
  lid.Controll_Box();
  // The cast drops part frames, so two are added: a _Timer of 0.99 gives 59 + 2 = 61.
  d.Idle(static_cast<int>(lid._Timer * 60) + 2);
  EXPECT_LT(Platform::AngleBetween(lid.GetTransform().LocalRotation(), Platform::Quat::Euler(lid.v_Open)), 0.5f);
  EXPECT_GT(Platform::AngleBetween(lid.GetTransform().LocalRotation(), shut), 80.0f);
  // The same call now shuts the lid, so it must follow the finished opening.
  lid.Controll_Box();
  d.Idle(static_cast<int>(lid._Timer * 60) + 2);
  EXPECT_LT(Platform::AngleBetween(lid.GetTransform().LocalRotation(), shut), 0.5f);
}

TEST(EscapeContainers, BoxAndSafeOpenOnceWorkedAndHoldASpawnPoint) {
  EscapeDriver::Driver d(14);
  ASSERT_TRUE(d.Ready());
  auto* box = d.Scene().FindFirst<Box_Locker>();
  auto* safe = d.Scene().FindFirst<Safe_Lock>();
  ASSERT_TRUE(box && safe);
  EXPECT_NE(PointInside(d, box->GetEntity().Parent()->GetTransform().Position(), 0.2f), nullptr);
  EXPECT_NE(PointInside(d, safe->GetEntity().Parent()->GetTransform().Position(), 0.2f), nullptr);
  {
    SCOPED_TRACE("box");
    WorkOpenAndShut(d, *box);
  }
  {
    SCOPED_TRACE("safe");
    WorkOpenAndShut(d, *safe);
  }
}

}  // namespace
