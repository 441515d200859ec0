#include "game/enemy/piano.h"

#include "game/enemy/ai_base_class.h"
#include "game/shared/game_state.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/entity.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"

namespace Com::Vostrane::Environmet {

void Piano::Fields(Platform::FieldVisitor& v) { v("s_Piano_Sound", s_Piano_Sound); }

void Piano::Awake() {
  s_Audio_Player = GetEntity().GetComponent<Platform::AudioSource>();
  s_Manager = GetScene().FindFirst<Manager::Game_State>();
  if (s_Manager && !s_Manager->isPractice) s_Enemy = GetScene().FindFirst<EnemySetup::AI_BASE_CLASS>();
  // Made now, with the level, rather than at the first touch of each key.
  Platform::AudioSystem& audio = GetWorld().GetOrAddSystem<Platform::AudioSystem>();
  for (const Platform::AudioClipName& note : s_Piano_Sound) audio.LoadClip(note);
}

void Piano::Play_Piano() {
  if (s_Enemy) {
    s_Enemy->Patrol_To_Sound(GetTransform().Position());
    // Set even when the enemy ignored the noise; its next arrival clears it.
    if (s_Manager && s_Manager->isHard) s_Enemy->isChessingPlayer = true;
  }
  if (s_Piano_Sound.empty() || !s_Audio_Player) return;
  const int count = static_cast<int>(s_Piano_Sound.size());
  const int index = GetWorld().GetRandom().Range(0, count);
  s_Audio_Player->SetClip(s_Piano_Sound[static_cast<size_t>(index)]);
  s_Audio_Player->Play();
}

}  // namespace Com::Vostrane::Environmet
