// Interactive_Sound: a loose physics object that clatters. Every new contact plays its sound;
// once the game has started, and unless an escape is under way or the object is held
// (kinematic), the contact also sends the enemy to where the object is.
#pragma once

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"

namespace Platform {
class AudioSource;
class Rigidbody;
}  // namespace Platform

namespace Com::Vostrane::EnemySetup {
class AI_BASE_CLASS;
}
namespace Com::Vostrane::Manager {
class Game_State;
}

namespace Com::Vostrane::AudioSection {

class Interactive_Sound : public Platform::Script {
 public:
  Platform::Ref<Platform::AudioSource> c_Audio_Player;
  Platform::Ref<EnemySetup::AI_BASE_CLASS> s_Enemy;
  Platform::Ref<Manager::Game_State> s_Manager;
  Platform::Ref<Platform::Rigidbody> c_Rb;

  void Awake() override;
  void Start() override;
  void OnContactBegin(const Platform::ContactInfo& contact) override;
};

}  // namespace Com::Vostrane::AudioSection
