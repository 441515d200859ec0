/*
 * Drives seven kinds of lock through their shared life: worked frame by frame until unlocked, held
 * through a countdown, then released. Each test writes a one-entity scene as text, loads it into a
 * world of its own and steps one frame before touching the lock. The unlocking tests then
 * alternate a work call with a step and read progress from the base class, where isUnlock marks
 * the end of the work and isPickUp the release. Frame counts are exact, so the order of working
 * and stepping matters. A last test turns the lids of the two kinds that open and shut.
 */
#include <gtest/gtest.h>

#include <string>

#include "escape_fixture.h"
#include "game/escape/box_locker.h"
#include "game/escape/chain_lock.h"
#include "game/escape/code_lock.h"
#include "game/escape/lockbaseclass.h"
#include "game/escape/pad_lock.h"
#include "game/escape/remote_lock.h"
#include "game/escape/safe_lock.h"
#include "game/escape/wood_lock.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"

using namespace Platform;
using namespace Com::Vostrane::Player;
using EscapeTest::Num;
using EscapeTest::Step;

namespace {

// One lock of `type` on layer Interactable, with or without a rigid body.
std::string LockScene(const std::string& type, float work, float perFrame, bool body = true,
                      const std::string& extra = "") {
  // `extra` is pasted straight after the last field, so it has to bring its own leading comma, as
  // in `, "v_Open": [-100, 0, 0]`.
  std::string comps = R"({"type": ")" + type + R"(", "fields": {"_Unlock_Timer": )" + Num(work) +
                      R"(, "_Timer": )" + Num(perFrame) + extra + "}}";
  comps += R"(, {"type": "BoxCollider"})";
  if (body) comps += R"(, {"type": "Rigidbody"})";
  // The release of these two kinds is checked through a texture and a sound, so they get a
  // renderer that starts on the locked texture and an audio source.
  if (type == "Code_Lock" || type == "Remote_Lock")
    comps += R"(, {"type": "MeshRenderer", "fields": {"texture": "display_locked"}},
                 {"type": "AudioSource", "fields": {"clip": "beep"}})";
  return R"({"id": 1, "name": "Lock", "layer": "Interactable", "position": [0, 1, 0], "components": [)" + comps + "]}";
}

LOCKBASECLASS& TheLock(World& world) {
  auto* lock = world.GetScene().FindFirst<LOCKBASECLASS>();
  EXPECT_NE(lock, nullptr);
  return *lock;
}

// Works the lock once per frame, as the interaction controller does, until it is unlocked;
// returns the number of the call that unlocked it, or -1.
int WorkUntilUnlocked(World& world, LOCKBASECLASS& lock, int maxCalls = 1000) {
  // The flag is read after the step, so a returned call number means that many calls and equally
  // many frames. The countdown has then already used one frame.
  for (int call = 1; call <= maxCalls; ++call) {
    lock.OVERRIDE_UNLOCK_OBJECT();
    Step(world);
    if (lock.isUnlock) return call;
  }
  return -1;
}

// Frames the lock's own step ran, after the unlocking call, until it was released.
int FramesToRelease(World& world, LOCKBASECLASS& lock, bool keepWorking = false) {
  for (int frame = 1; frame <= 100; ++frame) {
    if (keepWorking) lock.OVERRIDE_UNLOCK_OBJECT();
    Step(world);
    if (lock.isPickUp) return frame;
  }
  return -1;
}

TEST(LockTest, WorkUnlocksOnTheCallAfterItIsUsedUpAndReleasesTwentyOneFramesLater) {
  // Traced for 10 at 3 per frame: 10, 7, 4, 1, -2 after four calls, and the fifth finds nothing
  // left and unlocks. An exact fit needs the extra call too: 7 at 7 reaches 0 on the first and
  // unlocks on the second. Work that starts at or below zero unlocks on the first call.
  const struct {
    float work, perFrame;
    int unlockCall;  // ceil(work / perFrame) + 1
  } cases[] = {
      {100, 1.25f, 81}, {100, 2.5f, 41}, {10, 3, 5}, {7, 7, 2}, {0, 5, 1}, {-3, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "work " << c.work << ", per frame " << c.perFrame);
    for (const char* kind : {"Chain_Lock", "Wood_Lock", "PadLock", "Code_Lock", "Remote_Lock", "Box_Locker", "Safe_Lock"}) {
      SCOPED_TRACE(kind);
      auto world = EscapeTest::Load(LockScene(kind, c.work, c.perFrame));
      LOCKBASECLASS& lock = TheLock(*world);
      Step(*world);
      EXPECT_EQ(WorkUntilUnlocked(*world, lock), c.unlockCall);
      // The unlocking frame is the first of the countdown; the twenty-first releases it.
      ASSERT_TRUE(lock.c_RB);
      EXPECT_EQ(FramesToRelease(*world, lock), 20);
      EXPECT_FALSE(lock.c_RB->IsKinematic());
    }
  }
}

TEST(LockTest, StaysKinematicUntilReleasedAndWorkAfterUnlockingChangesNothingElse) {
  auto world = EscapeTest::Load(LockScene("Code_Lock", 3, 1, true, R"(, "t_Unlock_Texture": "display_unlocked")"));
  // The cast holds because the scene's single lock was written as a Code_Lock.
  auto& lock = static_cast<Code_Lock&>(TheLock(*world));
  Step(*world);
  ASSERT_TRUE(lock.c_RB);
  EXPECT_TRUE(lock.c_RB->IsKinematic());
  ASSERT_EQ(WorkUntilUnlocked(*world, lock), 4);
  // Taken after the unlocking call, so the final comparison counts just the 20 calls made during
  // the countdown.
  const float left = lock._Unlock_Timer;
  // Working on keeps draining the work but neither hastens nor repeats the release, and the
  // body stays held while the countdown runs.
  int frame = 0;
  while (!lock.isPickUp && frame < 100) {
    ASSERT_TRUE(lock.c_RB->IsKinematic()) << "frame " << frame;
    lock.OVERRIDE_UNLOCK_OBJECT();
    Step(*world);
    ++frame;
  }
  EXPECT_EQ(frame, 20);
  EXPECT_FALSE(lock.c_RB->IsKinematic());
  EXPECT_FLOAT_EQ(lock._Unlock_Timer, left - 20);
  EXPECT_TRUE(lock.isUnlock);
}

TEST(LockTest, CodeAndRemoteLocksSwapTheirTextureAndBeepOnceAtRelease) {
  for (const char* kind : {"Code_Lock", "Remote_Lock"}) {
    SCOPED_TRACE(kind);
    // Built without a rigid body, so the texture and the beep are shown not to depend on one.
    auto world = EscapeTest::Load(LockScene(kind, 1, 1, false, R"(, "t_Unlock_Texture": "display_unlocked")"));
    LOCKBASECLASS& lock = TheLock(*world);
    Step(*world);
    auto* renderer = lock.GetEntity().GetComponent<MeshRenderer>();
    auto* beep = lock.GetEntity().GetComponent<AudioSource>();
    ASSERT_TRUE(renderer && beep);
    ASSERT_EQ(WorkUntilUnlocked(*world, lock), 2);
    // Covers countdown frames 2 to 20, counting the unlocking frame as the first; the single step
    // after the loop is the twenty-first.
    for (int frame = 1; frame < 20; ++frame) {
      lock.OVERRIDE_UNLOCK_OBJECT();
      Step(*world);
      ASSERT_EQ(renderer->MainTexture(), "display_locked") << "frame " << frame;
      ASSERT_FALSE(beep->IsPlaying()) << "frame " << frame;
    }
    Step(*world);
    EXPECT_TRUE(lock.isPickUp);
    EXPECT_EQ(renderer->MainTexture(), "display_unlocked");
    EXPECT_TRUE(beep->IsPlaying());
    // Once: nothing sets it again, nothing beeps again.
    beep->Stop();
    // Putting the locked texture back makes a second swap visible; left on the unlocked one, a
    // repeat would go unnoticed.
    renderer->SetTexture(TextureName{"display_locked"});
    for (int i = 0; i < 30; ++i) {
      lock.OVERRIDE_UNLOCK_OBJECT();
      Step(*world);
    }
    EXPECT_FALSE(beep->IsPlaying());
    EXPECT_EQ(renderer->MainTexture(), "display_locked");
  }
}

TEST(LockTest, StoppingHalfWayKeepsTheWorkDone) {
  auto world = EscapeTest::Load(LockScene("PadLock", 10, 1));
  LOCKBASECLASS& lock = TheLock(*world);
  Step(*world);
  // Six calls at 1 per frame take the work from 10 to 4. Four more use it up and a fifth unlocks,
  // hence the 5 expected at the end.
  for (int i = 0; i < 6; ++i) {
    lock.OVERRIDE_UNLOCK_OBJECT();
    Step(*world);
  }
  // A long pause without work changes nothing.
  Step(*world, 120);
  EXPECT_FLOAT_EQ(lock._Unlock_Timer, 4);
  EXPECT_FALSE(lock.isUnlock);
  EXPECT_EQ(WorkUntilUnlocked(*world, lock), 5);
}

TEST(LockTest, ChainsAndPlanksLeaveTheirLayerAtReleaseAndFallIfTheyHaveABody) {
  for (const char* kind : {"Chain_Lock", "Wood_Lock", "PadLock"}) {
    for (bool body : {true, false}) {
      SCOPED_TRACE(testing::Message() << kind << (body ? " with" : " without") << " a rigid body");
      // With no work to do, the first call unlocks, so 19 further steps end one frame short of the
      // release.
      auto world = EscapeTest::Load(LockScene(kind, 0, 1, body));
      LOCKBASECLASS& lock = TheLock(*world);
      const int interactable = world->Layers().NameToLayer("Interactable");
      Step(*world);
      ASSERT_EQ(WorkUntilUnlocked(*world, lock), 1);
      Step(*world, 19);
      EXPECT_EQ(lock.GetEntity().Layer(), interactable);
      Step(*world);
      EXPECT_TRUE(lock.isPickUp);
      // The padlock is released like the other two but keeps its layer, while chains and planks go
      // to layer 0.
      const bool leavesLayer = std::string(kind) != "PadLock";
      EXPECT_EQ(lock.GetEntity().Layer(), leavesLayer ? 0 : interactable);
      const float y0 = lock.GetTransform().Position().y;
      Step(*world, 30);
      if (body) EXPECT_LT(lock.GetTransform().Position().y, y0 - 0.2f) << "a released body falls";
      else EXPECT_FLOAT_EQ(lock.GetTransform().Position().y, y0);
    }
  }
}

TEST(LockTest, BoxAndSafeLidsTurnOpenAndShutOverTheirTimer) {
  for (const char* kind : {"Box_Locker", "Safe_Lock"}) {
    SCOPED_TRACE(kind);
    // Here the per-frame argument fills _Timer with the length of the turn, half a second. At 60
    // frames a second, 15 steps are the middle of it and 31 are just past its end.
    auto world = EscapeTest::Load(LockScene(kind, 0, 0.5f, false, R"(, "v_Open": [-100, 0, 0])"));
    LOCKBASECLASS& lock = TheLock(*world);
    // Controll_Box and isOpen are reached through the concrete types, so the lambda finds out
    // which one it has. The reference cast throws if the lock is neither.
    auto toggle = [&] {
      if (auto* box = dynamic_cast<Box_Locker*>(&lock)) {
        box->Controll_Box();
        return box->isOpen;
      }
      auto& safe = dynamic_cast<Safe_Lock&>(lock);
      safe.Controll_Box();
      return safe.isOpen;
    };
    // Compares whole rotations by the angle between them, because several sets of Euler angles can
    // describe the same turn.
    auto degreesFrom = [&](Vec3 euler) { return AngleBetween(lock.GetTransform().LocalRotation(), Quat::Euler(euler)); };
    Step(*world);
    EXPECT_TRUE(toggle());
    Step(*world, 15);
    EXPECT_GT(degreesFrom({-100, 0, 0}), 1.0f) << "still turning at a quarter second";
    Step(*world, 16);
    EXPECT_LT(degreesFrom({-100, 0, 0}), 0.5f);
    EXPECT_FALSE(toggle());
    Step(*world, 31);
    EXPECT_LT(degreesFrom({0, 0, 0}), 0.5f);
  }
}

}  // namespace
