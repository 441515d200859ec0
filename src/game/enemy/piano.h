// Piano: the piano in the living room. The interaction controller calls Play_Piano when the
// player plays it: one of its notes sounds, and the enemy hears where the piano stands.
#pragma once

#include <vector>

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"

namespace Platform {
class AudioSource;
}

namespace Com::Vostrane::EnemySetup {
class AI_BASE_CLASS;
}
namespace Com::Vostrane::Manager {
class Game_State;
}

namespace Com::Vostrane::Environmet {

class Piano : public Platform::Script {
 public:
  std::vector<Platform::AudioClipName> s_Piano_Sound;
  Platform::Ref<Platform::AudioSource> s_Audio_Player;
  Platform::Ref<EnemySetup::AI_BASE_CLASS> s_Enemy;
  Platform::Ref<Manager::Game_State> s_Manager;

  void Fields(Platform::FieldVisitor& v) override;
  void Awake() override;

  // One note, drawn at random from the piano's clips.
  void Play_Piano();
};

}  // namespace Com::Vostrane::Environmet
