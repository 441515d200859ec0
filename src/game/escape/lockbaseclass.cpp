#include "game/escape/lockbaseclass.h"

#include "platform/core/entity.h"
#include "platform/physics/rigidbody.h"

namespace Com::Vostrane::Player {

namespace {
// Count_Timer steps towards release; from the default 2 single-precision arithmetic needs
// twenty of them to reach 0 or just below, so release comes on the twenty-first frame.
constexpr float kReleaseStep = -0.1f;
}  // namespace

void LOCKBASECLASS::Fields(Platform::FieldVisitor& v) {
  v("_Unlock_Timer", _Unlock_Timer);
  v("_Timer", _Timer);
  v("isUnlock", isUnlock);
  v("isPickUp", isPickUp);
  v("Count_Timer", Count_Timer);
}

void LOCKBASECLASS::Awake() {
  c_RB = GetEntity().GetComponent<Platform::Rigidbody>();
  // Held in place on the door until released.
  if (c_RB) c_RB->SetKinematic(true);
}

void LOCKBASECLASS::Update() {
  OVERRIDE_UNLOCK();
  if (isPickUp && !isWhat_To_Do) {
    What_To_Do_IFUNLOCK();
    isWhat_To_Do = true;
  }
}

void LOCKBASECLASS::OVERRIDE_UNLOCK_OBJECT() {
  if (_Unlock_Timer <= 0 && !isUnlock) {
    isUnlock = true;
    return;
  }
  // Work goes on counting below zero if the player keeps at it; it is never restored.
  _Unlock_Timer -= _Timer;
}

void LOCKBASECLASS::OVERRIDE_UNLOCK() {
  if (isUnlock) {
    if (Count_Timer > 0) Count_Timer += kReleaseStep;
    else if (!isPickUp) isPickUp = true;
  }
  if (isPickUp && c_RB && c_RB->IsKinematic()) c_RB->SetKinematic(false);
}

}  // namespace Com::Vostrane::Player
