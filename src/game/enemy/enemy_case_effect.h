// Enemy_Case_Effect: lets the player hear the enemy coming. One looping source on the player
// plays the chase sound while a near enemy chases, or a heartbeat while it is near without
// chasing; otherwise the sound holds for a while and fades. All counters step once a frame.
#pragma once

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"

namespace Platform {
class AudioSource;
}

namespace Com::Vostrane::EnemySetup {
class AI_BASE_CLASS;
}

namespace Com::Vostrane::Player {

class Movement;

class Enemy_Case_Effect : public Platform::Script {
 public:
  Platform::Ref<EnemySetup::AI_BASE_CLASS> Enemys;
  Platform::LayerMask l_Enemy;
  bool isEnemyInRedious = false;
  bool isChessColdDownDone = false;
  Platform::Ref<Platform::AudioSource> c_Audio_Source;
  Platform::AudioClipName s_Heart_Bit;
  Platform::AudioClipName s_Chaese_Effect;
  Platform::Vec3 _DirectionToEnemy{};
  float _Distance_To_Player = 0;
  float _Distance_From_Enemy_Redious = 0;
  float _Cold_Down_Timer = 0;
  float _Set_Cold_Down_Timer = 0;
  Platform::Ref<Movement> _Player_Movement;

  void Fields(Platform::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDrawGuides(Platform::GuideDrawer& guides) override;

 private:
  void Presence();
  void Cold_Down();
  void Swell(const Platform::AudioClipName& clip);
};

}  // namespace Com::Vostrane::Player
