/*
 * Runs the garage exit as a chain of flags polled every frame. A request flag makes Update put the
 * bomb at its fixed pose and tell the bomb so. The blast comes back through isBlast_Done, which
 * opens the second half of Update: the swap of the shutter models and the test of the player zone.
 * The first hit in that zone starts the sequence that ends in the menu scene.
 */
#include "game/escape/garage_shutter.h"

#include "game/escape/csgo_escape.h"
#include "game/shared/hand_state.h"
#include "game/shared/hands_on.h"
#include "platform/animation/timeline_player.h"
#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/guide_drawer.h"

namespace Com::Vostrane::Player {

namespace {
// The menu comes up just before the timeline's last frame, so the view never rests.
constexpr float kMenuBeforeEnd = 0.5f;
constexpr const char* kMenuScene = "MainMenu";
constexpr const char* kUntagged = "Untagged";
}  // namespace

// c_Director and call_Methods are not listed because Awake looks them up.
void Garage_Shutter::Fields(Platform::FieldVisitor& v) {
  v("isBomb_Set", isBomb_Set);
  v("is_Set", is_Set);
  v("isBlast_Done", isBlast_Done);
  v("isEscape_Co", isEscape_Co);
  v("_Normal_Shutter", _Normal_Shutter);
  v("_Broken_Shutter", _Broken_Shutter);
  v("_CSGO_Bomb", _CSGO_Bomb);
  v("_Bomb_Position", _Bomb_Position);
  v("_Bomb_Rotation", _Bomb_Rotation);
  v("_Box_Collider", _Box_Collider);
  v("_Box_Size", _Box_Size);
  v("_Player_Layer", _Player_Layer);
}

void Garage_Shutter::Awake() {
  if (_Normal_Shutter) _Normal_Shutter->SetActive(true);
  if (_Broken_Shutter) _Broken_Shutter->SetActive(false);
  c_Director = GetEntity().GetComponent<Platform::TimelinePlayer>();
  call_Methods = GetScene().FindFirst<Hands_On>();
}

void Garage_Shutter::Update() {
  // Also after the blast, once the bomb is gone: the lookup then finds nothing.
  if (!_CSGO_Bomb) _CSGO_Bomb = GetScene().FindFirst<CSGO_Escape>();
  // isBomb_Set is not cleared here, so is_Set is what keeps the bomb from being placed again every
  // frame.
  if (isBomb_Set && !is_Set && _CSGO_Bomb) Set_Bomb();
  if (!isBlast_Done) return;
  // The broken model's own active state serves as the "already swapped" mark.
  if (_Broken_Shutter && !_Broken_Shutter->ActiveSelf()) Show_Broken_Shutter();
  const bool inZone = Platform::Physics::CheckBox(GetWorld(), GetTransform().Position(), _Box_Size, _Player_Layer);
  if (inZone && !isEscape_Co) {
    StartSequence(Escape());
    // Set in the same frame as the start, or the next Update with the player still inside would
    // start a second sequence.
    isEscape_Co = true;
  }
}

void Garage_Shutter::Set_Bomb() {
  Platform::Entity& bomb = _CSGO_Bomb->GetEntity();
  // The bomb leaves the player's hand before it is put in place.
  if (!call_Methods) call_Methods = GetScene().FindFirst<Hands_On>();
  if (call_Methods) {
    if (Hand_State* hand = call_Methods->Hand(); hand && !hand->isHand_Empty) hand->Drop_Object();
  }
  bomb.GetTransform().SetPositionAndRotation(_Bomb_Position, _Bomb_Rotation);
  bomb.SetTag(kUntagged);
  if (auto* rb = bomb.GetComponent<Platform::Rigidbody>()) {
    // Kinematic holds the bomb at the pose; gravity has no effect on it while that lasts.
    rb->SetKinematic(true);
    rb->SetUseGravity(true);
  }
  _CSGO_Bomb->isBomb_Set = true;
  is_Set = true;
}

void Garage_Shutter::Show_Broken_Shutter() {
  if (_Box_Collider) _Box_Collider->SetEnabled(false);
  if (_Normal_Shutter) _Normal_Shutter->SetActive(false);
  // Not tested for null here: Update, the only caller, has done so.
  _Broken_Shutter->SetActive(true);
}

Platform::Sequence Garage_Shutter::Escape() {
  float duration = 0;
  if (c_Director) {
    c_Director->Play();
    duration = c_Director->Duration();
  }
  // A timeline of 12 seconds gives a wait of 11.5.
  co_await Platform::Wait(duration - kMenuBeforeEnd);
  GetWorld().RequestSceneLoad(kMenuScene);
}

void Garage_Shutter::OnDrawGuides(Platform::GuideDrawer& guides) {
  // The zone exactly as the check tests it (_Box_Size are half-extents).
  guides.WireBox(GetTransform().Position(), _Box_Size, Platform::Quat::Identity());
}

}  // namespace Com::Vostrane::Player
