// AI_BASE_CLASS: the enemy. Each frame it senses the player (view cone, catch radius, line of
// sight), patrols between random patrol points, passes doors, chases and catches the player,
// and sits out a knock-out. Other scripts talk to it through its public flags and
// Patrol_To_Sound / Reset_Position; the attack animation calls its sound operations by name.
#pragma once

#include <vector>

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"
#include "platform/core/sequence.h"
#include "platform/physics/raycast_hit.h"

namespace Platform {
class Animator;
class Entity;
class NavAgent;
}  // namespace Platform

namespace Com::Vostrane::Environmet {
class Door;
}
namespace Com::Vostrane::Manager {
class Game_State;
}
namespace Com::Vostrane::Player {
class Movement;
}

namespace Com::Vostrane::EnemySetup {

class AI_VALUE;

class AI_BASE_CLASS : public Platform::Script {
 public:
  Platform::Ref<AI_VALUE> _Value;
  bool isPatrolContinue = false;
  bool isGreen_Area = false;
  bool isRed_Area = false;
  bool isObstricalInMiddle = false;
  bool isChessingPlayer = false;
  bool isAttack = false;
  Platform::Ref<Platform::NavAgent> c_Agent;
  Platform::RaycastHit hit;
  Platform::Ref<Environmet::Door> s_Door;
  Platform::Ref<Platform::Animator> c_Anim;
  Platform::Ref<Platform::Entity> _Player;
  float _Distance_To_Player = 0;
  Platform::Vec3 _Direction_To_Player;
  Platform::Ref<Player::Movement> s_Movement;
  Platform::Ref<Manager::Game_State> s_GameManager;
  std::vector<Platform::Ref<Platform::Entity>> a_Patrol_Point;
  bool isDead = false;
  bool isDeadDone = false;
  float _Set_Dead_Timer = 0;
  float _Dead_Timer = 0;
  Platform::Vec3 _Start_Position;
  // Heading for the last noise it accepted, until it arrives or is sent elsewhere (for the
  // report; no rule reads it).
  bool isGoingToSound = false;

  AI_BASE_CLASS();
  ~AI_BASE_CLASS() override;

  void Fields(Platform::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDrawGuides(Platform::GuideDrawer& guides) override;

  // A noise at `Sound_Point`: go there, unless attacking, knocked out or switched off.
  void Patrol_To_Sound(Platform::Vec3 Sound_Point);
  // Switches the agent off and puts the enemy at `Position`; whoever calls it switches the
  // agent on again.
  void Reset_Position(Platform::Vec3 Position);
  // The sight step; its results feed the next frame's patrol and decision.
  virtual void FIELD_OF_VIEW();
  // Called by the attack animation.
  void Attack_Effect();
  void Attack_Axe_Sound_Effect();
  void _Override_Speed(float _Speed);
  // Heading of `AngleInDegree` about the vertical, relative to the enemy's own unless global.
  Platform::Vec3 DirFromAngel(float AngleInDegree, bool AngleIsGlobal) const;

 private:
  bool isAgent_Reached();
  void NORMAL_PATROL();
  Environmet::Door* Front_Door();
  Platform::Sequence Door_Pass();
  void What_To_Do();
  void Controll_Anim();
  void _Finished_Dead();
  void _Reset_Enemy_Dead();
  bool AgentLive() const;
  void PlayAtEnemy(const Platform::AudioClipName& clip);
};

}  // namespace Com::Vostrane::EnemySetup
