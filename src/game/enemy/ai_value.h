// AI_VALUE: the enemy's tuning, shared by every script that refers to it. Its patrol wait
// counter lives here too, so the wait carries over from one day (and one game) to the next.
#pragma once

#include <vector>

#include "platform/core/data_asset.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace Platform {
class Entity;
class Random;
}  // namespace Platform

namespace Com::Vostrane::EnemySetup {

class AI_VALUE : public Platform::DataAsset {
 public:
  float Ray_Range = 0;
  float _Door_Waiting_Timer = 0;
  float _Door_Close_Timer = 0;
  float Agent_Height = 0;
  float Agent_Radius = 0;
  float Agent_Speed = 0;
  float Agent_Jog_Speed = 0;
  float Agent_Stop_Distance = 0;
  Platform::Vec2 _Set_Timer;
  float _Count_Timer = 0;
  float _Timer = 0;
  float Ray_Cast_Offset = 0;
  float Green_Area_Lenght = 0;
  float Red_Area_Lenght = 0;
  float ViewAngle = 0;
  float Max_Distance_Lenght = 0;
  Platform::LayerMask l_Player;
  Platform::LayerMask l_Obstricals;
  Platform::LayerMask l_Door;
  Platform::AudioClipName a_JumpscareSound;
  Platform::AudioClipName a_Axe_Hit_Sound;

  void Fields(Platform::FieldVisitor& v) override;

  // World position of a patrol point drawn uniformly at random; the origin when the list is
  // empty or the drawn point is gone.
  Platform::Vec3 _GET_RANDOM_PATROL_POINT(Platform::Random& random,
                                          const std::vector<Platform::Ref<Platform::Entity>>& a_Patrol_Point) const;
  // True, after drawing a new wait, when the running wait has run out; otherwise counts one
  // step down.
  bool isWaitingTimer(Platform::Random& random);
};

}  // namespace Com::Vostrane::EnemySetup
