/*
 * Keeps a wandering agent moving: each frame Update asks isAgent_Reached whether the last trip is
 * over and, if so, sends the agent to a random entry of _Patrol_Point. The agent itself holds the
 * state of the trip, so nothing is remembered here between frames.
 */
#include "game/enemy/enemy_ai.h"

#include <cmath>

#include "game/shared/game_state.h"
#include "platform/animation/animator.h"
#include "platform/core/entity.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/navigation/nav_agent.h"
#include "platform/render/guide_drawer.h"

namespace Com::Vostrane::EnemySetup {

using Platform::Vec3;

void Enemy_AI::Fields(Platform::FieldVisitor& v) {
  v("_Patrol_Point", _Patrol_Point);
  v("ViewAngle", ViewAngle);
  v("_Green_Area", _Green_Area);
  v("isNormalPatrol", isNormalPatrol);
}

void Enemy_AI::Awake() {
  _Agent = GetEntity().GetComponent<Platform::NavAgent>();
  _Anim = GetEntity().GetComponent<Platform::Animator>();
  _Game_Manager = GetScene().FindFirst<Manager::Game_State>();
}

// A pending path is ruled out first, because the remaining distance does not yet describe the new
// route. Within stopping distance, an agent that still has a path must also have come to a full
// stop.
bool Enemy_AI::isAgent_Reached() const {
  if (_Agent->PathPending()) return false;
  if (_Agent->RemainingDistance() > _Agent->StoppingDistance()) return false;
  if (!_Agent->HasPath()) return true;
  return _Agent->Velocity().SqrLength() == 0.0f;
}

void Enemy_AI::Update() {
  if (!_Agent || _Patrol_Point.empty()) return;
  // Sent on in the very frame it comes to rest; the same point may come up again.
  if (!isAgent_Reached()) return;
  const int index = GetWorld().GetRandom().Range(0, static_cast<int>(_Patrol_Point.size()));
  // An entry whose entity is gone sets no destination, and a later frame draws again.
  if (Platform::Entity* point = _Patrol_Point[static_cast<size_t>(index)].Get())
    _Agent->SetDestination(point->GetTransform().Position());
}

// Angles turn from +Z towards +X: a global 0 gives (0, 0, 1) and 90 gives about (1, 0, 0).
Vec3 Enemy_AI::DirFromAngel(float AngleInDegree, bool AngleIsGlobal) const {
  if (!AngleIsGlobal) AngleInDegree += GetTransform().EulerAngles().y;
  const float a = AngleInDegree * 0.017453292f;
  return {std::sin(a), 0.0f, std::cos(a)};
}

void Enemy_AI::OnDrawGuides(Platform::GuideDrawer& guides) {
  const Platform::Color green = Platform::Color::Green();
  const Vec3 self = GetTransform().Position();
  guides.WireSphere(self, _Green_Area, green);
  guides.Ray(self, DirFromAngel(-ViewAngle * 0.5f, false) * ViewAngle, green);
  guides.Ray(self, DirFromAngel(ViewAngle * 0.5f, false) * ViewAngle, green);
}

}  // namespace Com::Vostrane::EnemySetup
