// LOCKBASECLASS: one lock of the house (chain, plank, padlock, code lock, remote lock, box,
// safe). The interaction controller works it down a frame at a time; once the work is used up
// the lock is unlocked, and about twenty frames later released: its rigid body falls free and
// the kind's one-shot unlock action runs. Nothing ever locks it again.
#pragma once

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"

namespace Platform {
class Rigidbody;
}

namespace Com::Vostrane::Player {

class LOCKBASECLASS : public Platform::Script {
 public:
  // Remaining work; the progress bar shows it divided by 100.
  float _Unlock_Timer = 0;
  // Work done per frame of use.
  float _Timer = 0;
  bool isUnlock = false;
  // Released: counts as open and gone.
  bool isPickUp = false;
  // Countdown from unlocking to release, 0.1 per frame.
  float Count_Timer = 2;
  Platform::Ref<Platform::Rigidbody> c_RB;

  void Fields(Platform::FieldVisitor& v) override;
  void Awake() override;
  void Update() override;

  // One frame of work; called by the interaction controller while the player works the lock.
  void OVERRIDE_UNLOCK_OBJECT();
  // The unlock-to-release countdown; the lock runs it itself each frame.
  void OVERRIDE_UNLOCK();
  // The kind's one-shot unlock action, run once at release.
  virtual void What_To_Do_IFUNLOCK() {}

 private:
  bool isWhat_To_Do = false;
};

}  // namespace Com::Vostrane::Player
