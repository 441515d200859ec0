/*
 * Turns a contact into noise: Awake and Start look up the objects involved, and OnContactBegin
 * puts the contact through its checks before alerting the enemy and playing the sound.
 */
#include "game/enemy/interactive_sound.h"

#include "game/enemy/ai_base_class.h"
#include "game/shared/game_state.h"
#include "platform/audio/audio_source.h"
#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/physics/contact_info.h"
#include "platform/physics/rigidbody.h"

namespace Com::Vostrane::AudioSection {

void Interactive_Sound::Awake() {
  Platform::Entity& self = GetEntity();
  c_Audio_Player = self.GetComponent<Platform::AudioSource>();
  s_Manager = GetScene().FindFirst<Manager::Game_State>();
  // A part of a bigger object shares its parent's body.
  c_Rb = self.GetComponentInParent<Platform::Rigidbody>();
}

void Interactive_Sound::Start() {
  // In other modes s_Enemy stays empty, and a contact only plays the sound.
  if (s_Manager && (s_Manager->isEasy || s_Manager->isHard))
    s_Enemy = GetScene().FindFirst<EnemySetup::AI_BASE_CLASS>();
}

void Interactive_Sound::OnContactBegin(const Platform::ContactInfo&) {
  // The intro, an escape and the hand's grip are all silent.
  if (!s_Manager || !s_Manager->isGameStart || s_Manager->isEscape) return;
  // An object without a body passes this check.
  if (c_Rb && c_Rb->IsKinematic()) return;
  if (s_Enemy) {
    s_Enemy->Patrol_To_Sound(GetTransform().Position());
    // On hard the chase flag is set whatever Patrol_To_Sound made of the noise.
    if (s_Manager->isHard) s_Enemy->isChessingPlayer = true;
  }
  if (c_Audio_Player) c_Audio_Player->Play();
}

}  // namespace Com::Vostrane::AudioSection
