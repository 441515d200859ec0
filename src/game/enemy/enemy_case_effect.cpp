#include "game/enemy/enemy_case_effect.h"

#include <cmath>

#include "game/enemy/ai_base_class.h"
#include "game/player/movement.h"
#include "platform/audio/audio_source.h"
#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/render/guide_drawer.h"

namespace Com::Vostrane::Player {

namespace {
// Per frame: the sound swells and fades by one hundredth, the hold runs down by a tenth.
constexpr float kVolumeStep = 0.01f;
constexpr float kHoldStep = 0.1f;

// Float steps drift: a hundred hundredths fall just short of 1. Kept on their grid, a fade
// from full takes exactly 100 frames and a hold of h exactly h / 0.1 frames.
float OnVolumeGrid(float v) { return std::round(v / kVolumeStep) * kVolumeStep; }
float HoldLeft(float t) { return std::abs(t) < kHoldStep * 1e-3f ? 0.0f : t; }
}  // namespace

void Enemy_Case_Effect::Fields(Platform::FieldVisitor& v) {
  v("l_Enemy", l_Enemy);
  v("c_Audio_Source", c_Audio_Source);
  v("s_Heart_Bit", s_Heart_Bit);
  v("s_Chaese_Effect", s_Chaese_Effect);
  v("_Distance_From_Enemy_Redious", _Distance_From_Enemy_Redious);
  v("_Set_Cold_Down_Timer", _Set_Cold_Down_Timer);
}

void Enemy_Case_Effect::Awake() {
  _Player_Movement = GetEntity().GetComponent<Movement>();
  Enemys = GetScene().FindFirst<EnemySetup::AI_BASE_CLASS>();
}

void Enemy_Case_Effect::Start() {
  // Plays, silent, for the whole game; only its volume and clip change.
  if (!c_Audio_Source) return;
  c_Audio_Source->SetLoop(true);
  c_Audio_Source->SetVolume(0);
  c_Audio_Source->Play();
}

void Enemy_Case_Effect::Update() {
  isEnemyInRedious = Platform::Physics::CheckSphere(GetWorld(), GetTransform().Position(),
                                                    _Distance_From_Enemy_Redious, l_Enemy);
  if (isEnemyInRedious && _Player_Movement && _Player_Movement->isMove) {
    Presence();
  } else {
    Cold_Down();
  }
}

void Enemy_Case_Effect::Presence() {
  if (Enemys && Enemys->isChessingPlayer) {
    isChessColdDownDone = false;
    _Cold_Down_Timer = _Set_Cold_Down_Timer;
    Swell(s_Chaese_Effect);
    return;
  }
  // After a chase the heartbeat waits until the chase sound has held and faded away.
  if (!isChessColdDownDone) {
    Cold_Down();
    if (!isChessColdDownDone) return;
  }
  _Cold_Down_Timer = _Set_Cold_Down_Timer;
  Swell(s_Heart_Bit);
}

void Enemy_Case_Effect::Swell(const Platform::AudioClipName& clip) {
  if (!c_Audio_Source) return;
  c_Audio_Source->SetVolume(OnVolumeGrid(c_Audio_Source->Volume() + kVolumeStep));
  // Another clip stops the source; it starts again here with the new one.
  c_Audio_Source->SetClip(clip);
  if (!c_Audio_Source->IsPlaying()) c_Audio_Source->Play();
}

void Enemy_Case_Effect::Cold_Down() {
  if (_Cold_Down_Timer > 0) {
    _Cold_Down_Timer = HoldLeft(_Cold_Down_Timer - kHoldStep);
  } else if (c_Audio_Source && c_Audio_Source->Volume() > 0) {
    c_Audio_Source->SetVolume(OnVolumeGrid(c_Audio_Source->Volume() - kVolumeStep));
  } else {
    isChessColdDownDone = true;
  }
}

void Enemy_Case_Effect::OnDrawGuides(Platform::GuideDrawer& guides) {
  guides.WireSphere(GetTransform().Position(), _Distance_From_Enemy_Redious, Platform::Color::Red());
}

}  // namespace Com::Vostrane::Player
