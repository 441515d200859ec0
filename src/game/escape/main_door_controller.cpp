#include "game/escape/main_door_controller.h"

#include "game/enemy/apply_ai.h"
#include "game/escape/chain_lock.h"
#include "game/escape/code_lock.h"
#include "game/escape/pad_lock.h"
#include "game/escape/remote_lock.h"
#include "game/escape/wood_lock.h"
#include "platform/animation/timeline_player.h"
#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/navigation/nav_agent.h"
#include "platform/physics/physics.h"
#include "platform/render/guide_drawer.h"

namespace Com::Vostrane::Player {

namespace {
constexpr float kEnemyStopSeconds = 1.0f;
// The menu comes up just before the timeline's last frame, so the view never rests.
constexpr float kMenuBeforeEnd = 0.5f;
constexpr const char* kMenuScene = "MainMenu";

template <class T>
bool AllUnlocked(const std::vector<Platform::Ref<T>>& locks) {
  for (auto& lock : locks)
    if (!lock || !lock->isUnlock) return false;
  return true;
}
}  // namespace

void Main_Door_Controller::Fields(Platform::FieldVisitor& v) {
  v("Set_Timer", Set_Timer);
  v("_Time", _Time);
  v("s_Chains", s_Chains);
  v("s_Wood", s_Wood);
  v("s_PadLock", s_PadLock);
  v("s_Code_Lock", s_Code_Lock);
  v("s_Remote_Lock", s_Remote_Lock);
  v("Box_Offset", Box_Offset);
  v("Box_Size", Box_Size);
  v("c_Player_Layer", c_Player_Layer);
  v("isEscapeCo", isEscapeCo);
}

void Main_Door_Controller::Start() {
  c_Director = GetEntity().GetComponent<Platform::TimelinePlayer>();
  // Only active entities are searched: in Practice the enemy is already off and stays unfound.
  s_Enemy = GetScene().FindFirst<EnemySetup::Apply_AI>();
}

Platform::Vec3 Main_Door_Controller::ZoneCenter() const {
  // World axes: the door's own rotation turns neither the offset nor the box.
  return GetTransform().Position() + Box_Offset;
}

void Main_Door_Controller::Update() {
  const bool inZone = Platform::Physics::CheckBox(GetWorld(), ZoneCenter(), Box_Size, c_Player_Layer);
  if (inZone && isPlayerEscapeByDoor() && !isEscapeCo) {
    StartSequence(Escape());
    isEscapeCo = true;
  }
}

bool Main_Door_Controller::isCheckChainLock() const { return AllUnlocked(s_Chains); }
bool Main_Door_Controller::isCheckWoodLock() const { return AllUnlocked(s_Wood); }

bool Main_Door_Controller::isPlayerEscapeByDoor() const {
  // A door the level left without one of its three single locks can never be opened; that is
  // a fault of the level (the validator names it), not a way out.
  return isCheckChainLock() && isCheckWoodLock() && s_PadLock && s_PadLock->isUnlock && s_Remote_Lock &&
         s_Remote_Lock->isUnlock && s_Code_Lock && s_Code_Lock->isUnlock;
}

Platform::Sequence Main_Door_Controller::Escape() {
  if (s_Enemy) {
    s_Enemy->SetEnabled(false);
    if (auto* agent = s_Enemy->GetEntity().GetComponent<Platform::NavAgent>()) agent->SetEnabled(false);
  }
  co_await Platform::Wait(kEnemyStopSeconds);
  float duration = 0;
  if (c_Director) {
    c_Director->Play();
    duration = c_Director->Duration();
  }
  co_await Platform::Wait(duration - kMenuBeforeEnd);
  GetWorld().RequestSceneLoad(kMenuScene);
}

void Main_Door_Controller::Get_Chains() {
  Platform::Entity& self = GetEntity();
  s_Chains.clear();
  for (Chain_Lock* c : self.GetComponentsInChildren<Chain_Lock>()) s_Chains.emplace_back(c);
  s_Wood.clear();
  for (Wood_Lock* w : self.GetComponentsInChildren<Wood_Lock>()) s_Wood.emplace_back(w);
  s_PadLock = self.GetComponentInChildren<PadLock>();
  s_Code_Lock = self.GetComponentInChildren<Code_Lock>();
  s_Remote_Lock = self.GetComponentInChildren<Remote_Lock>();
  for (auto& chain : s_Chains) {
    chain->_Unlock_Timer = Set_Timer;
    chain->_Timer = _Time;
  }
}

void Main_Door_Controller::OnDrawGuides(Platform::GuideDrawer& guides) {
  // The zone exactly as the check tests it (Box_Size are half-extents), so the designer sees
  // where the player must stand, not a box half its size.
  guides.WireBox(ZoneCenter(), Box_Size, Platform::Quat::Identity(), Platform::Color::Red());
}

}  // namespace Com::Vostrane::Player
