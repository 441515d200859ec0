// Enemy_AI: a character that only wanders: whenever its agent has arrived it is sent to a
// random point of its own list. No sight, no chase, no wait at the points.
#pragma once

#include <vector>

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"

namespace Platform {
class Animator;
class Entity;
class NavAgent;
}  // namespace Platform

namespace Com::Vostrane::Manager {
class Game_State;
}

namespace Com::Vostrane::EnemySetup {

class Enemy_AI : public Platform::Script {
 public:
  Platform::Ref<Platform::NavAgent> _Agent;
  Platform::Ref<Platform::Animator> _Anim;
  Platform::Ref<Manager::Game_State> _Game_Manager;
  std::vector<Platform::Ref<Platform::Entity>> _Patrol_Point;
  float ViewAngle = 0;
  float _Green_Area = 0;
  bool isNormalPatrol = false;

  void Fields(Platform::FieldVisitor& v) override;
  void Awake() override;
  void Update() override;
  void OnDrawGuides(Platform::GuideDrawer& guides) override;

  // Heading of `AngleInDegree` about the vertical, relative to the entity's own unless global.
  Platform::Vec3 DirFromAngel(float AngleInDegree, bool AngleIsGlobal) const;

 private:
  bool isAgent_Reached() const;
};

}  // namespace Com::Vostrane::EnemySetup
