/*
 * Picks the enemy's next patrol point and tells when its wait is over. The caller passes in the
 * random source, while the running wait is kept in _Count_Timer and changes with each query.
 */
#include "game/enemy/ai_value.h"

#include "platform/core/entity.h"
#include "platform/core/random.h"

namespace Com::Vostrane::EnemySetup {

void AI_VALUE::Fields(Platform::FieldVisitor& v) {
  v("Ray_Range", Ray_Range);
  v("_Door_Waiting_Timer", _Door_Waiting_Timer);
  v("_Door_Close_Timer", _Door_Close_Timer);
  v("Agent_Height", Agent_Height);
  v("Agent_Radius", Agent_Radius);
  v("Agent_Speed", Agent_Speed);
  v("Agent_Jog_Speed", Agent_Jog_Speed);
  v("Agent_Stop_Distance", Agent_Stop_Distance);
  v("_Set_Timer", _Set_Timer);
  v("_Count_Timer", _Count_Timer);
  v("_Timer", _Timer);
  v("Ray_Cast_Offset", Ray_Cast_Offset);
  v("Green_Area_Lenght", Green_Area_Lenght);
  v("Red_Area_Lenght", Red_Area_Lenght);
  v("ViewAngle", ViewAngle);
  v("Max_Distance_Lenght", Max_Distance_Lenght);
  v("l_Player", l_Player);
  v("l_Obstricals", l_Obstricals);
  v("l_Door", l_Door);
  v("a_JumpscareSound", a_JumpscareSound);
  v("a_Axe_Hit_Sound", a_Axe_Hit_Sound);
}

Platform::Vec3 AI_VALUE::_GET_RANDOM_PATROL_POINT(
    Platform::Random& random, const std::vector<Platform::Ref<Platform::Entity>>& a_Patrol_Point) const {
  if (a_Patrol_Point.empty()) return {};
  // Range must leave out its upper bound here: three points need an index of 0, 1 or 2.
  const int index = random.Range(0, static_cast<int>(a_Patrol_Point.size()));
  const Platform::Entity* point = a_Patrol_Point[static_cast<size_t>(index)].Get();
  return point ? point->GetTransform().Position() : Platform::Vec3{};
}

// Each call that returns false takes _Timer off, so the wait is measured in calls. With
// _Count_Timer at 1 and _Timer at 0.25, four calls return false and the fifth draws a new wait.
bool AI_VALUE::isWaitingTimer(Platform::Random& random) {
  if (_Count_Timer <= 0) {
    _Count_Timer = random.Range(_Set_Timer.x, _Set_Timer.y);
    return true;
  }
  _Count_Timer -= _Timer;
  return false;
}

}  // namespace Com::Vostrane::EnemySetup
