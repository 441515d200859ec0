/*
 * Drives an enemy that patrols between random points, walks to sounds, opens doors, chases and
 * catches the player, and returns some time after being put down. Awake finds the components and
 * scene objects, and Start applies the numbers of the _Value asset. Update either counts down the
 * dead timer or moves the agent, sets the animation and senses the player, in that order. Sensing
 * comes last, so movement acts on the areas, distance and line of sight measured on an earlier
 * frame.
 */
#include "game/enemy/ai_base_class.h"

#include <cmath>

#include "game/enemy/ai_value.h"
#include "game/house/door.h"
#include "game/player/movement.h"
#include "game/shared/game_state.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/navigation/nav_agent.h"
#include "platform/physics/physics.h"
#include "platform/render/guide_drawer.h"

namespace Com::Vostrane::EnemySetup {

using Platform::Vec3;

namespace {
// Height of the head the caught player is made to look at, and of the door probe.
constexpr float kHeadHeight = 1.5f;
constexpr float kDoorProbeHeight = 1.0f;
// How long the enemy stays down: two minutes on easy, one minute otherwise.
constexpr float kDeadEasySeconds = 120.0f;
constexpr float kDeadOtherSeconds = 60.0f;
}  // namespace

AI_BASE_CLASS::AI_BASE_CLASS() {
  // The attack animation calls these at the moments it chooses.
  RegisterEvent("Attack_Effect", [this](float) { Attack_Effect(); });
  RegisterEvent("Attack_Axe_Sound_Effect", [this](float) { Attack_Axe_Sound_Effect(); });
  RegisterEvent("_Override_Speed", [this](float v) { _Override_Speed(v); });
}

AI_BASE_CLASS::~AI_BASE_CLASS() = default;

void AI_BASE_CLASS::Fields(Platform::FieldVisitor& v) { v("_Value", _Value); }

void AI_BASE_CLASS::Awake() {
  Platform::Entity& self = GetEntity();
  Platform::Scene& scene = GetScene();
  c_Agent = self.GetComponent<Platform::NavAgent>();
  c_Anim = self.GetComponentInChildren<Platform::Animator>();
  _Player = scene.FindWithTag("Player");
  s_GameManager = scene.FindFirst<Manager::Game_State>();
  s_Movement = _Player ? _Player->GetComponent<Player::Movement>() : nullptr;
  // An enemy placed without an agent gets one here, in time for Start to set it up.
  if (!c_Agent) c_Agent = self.AddComponent<Platform::NavAgent>();
  a_Patrol_Point.clear();
  for (Platform::Entity* point : scene.FindAllWithTag("Patrol_Point")) a_Patrol_Point.emplace_back(point);
}

void AI_BASE_CLASS::Start() {
  if (_Value && c_Agent) {
    c_Agent->SetHeight(_Value->Agent_Height);
    c_Agent->SetRadius(_Value->Agent_Radius);
    c_Agent->SetSpeed(_Value->Agent_Speed);
    c_Agent->SetStoppingDistance(_Value->Agent_Stop_Distance);
  }
  const bool easy = s_GameManager && s_GameManager->isEasy;
  _Set_Dead_Timer = easy ? kDeadEasySeconds : kDeadOtherSeconds;
  _Dead_Timer = _Set_Dead_Timer;
  _Start_Position = GetTransform().Position();
}

void AI_BASE_CLASS::Update() {
  if (!_Value) return;
  if (isDead) {
    _Finished_Dead();
    return;
  }
  // _Finished_Dead clears isDeadDone on every dead frame, so the first live frame afterwards
  // restores the enemy, once.
  if (!isDeadDone) _Reset_Enemy_Dead();
  if (AgentLive()) {
    // In the red area What_To_Do decides about patrolling itself.
    if (!isRed_Area) NORMAL_PATROL();
    What_To_Do();
  }
  Controll_Anim();
  FIELD_OF_VIEW();
}

// The destination is tried last, so isGoingToSound is set only when the agent accepts the point;
// an enemy that is attacking or dead ignores sounds.
void AI_BASE_CLASS::Patrol_To_Sound(Vec3 Sound_Point) {
  if (c_Agent && c_Agent->Enabled() && !isAttack && !isDead && c_Agent->SetDestination(Sound_Point))
    isGoingToSound = true;
}

// The agent is switched off before the jump and is still off when this returns.
void AI_BASE_CLASS::Reset_Position(Vec3 Position) {
  if (c_Agent) c_Agent->SetEnabled(false);
  isGoingToSound = false;
  GetTransform().SetPosition(Position);
}

// The areas are sphere checks on the player's layer, while distance and direction come from
// _Player. The sight ray starts Ray_Cast_Offset above the enemy and runs parallel to the line
// between the two positions, so it ends the same height above the player's. It is only as long as
// the distance, so a wall behind the player does not hide them.
void AI_BASE_CLASS::FIELD_OF_VIEW() {
  if (!_Value) return;
  Platform::World& world = GetWorld();
  const Vec3 self = GetTransform().Position();
  if (_Player) {
    const Vec3 toPlayer = _Player->GetTransform().Position() - self;
    _Distance_To_Player = toPlayer.Length();
    _Direction_To_Player = toPlayer.Normalized();
    const Platform::Ray sight{self + Vec3::Up() * _Value->Ray_Cast_Offset, _Direction_To_Player};
    isObstricalInMiddle = Platform::Physics::Raycast(world, sight, _Distance_To_Player, _Value->l_Obstricals);
  }
  isGreen_Area = Platform::Physics::CheckSphere(world, self, _Value->Green_Area_Lenght, _Value->l_Player);
  isRed_Area = Platform::Physics::CheckSphere(world, self, _Value->Red_Area_Lenght, _Value->l_Player);
}

void AI_BASE_CLASS::Attack_Effect() { PlayAtEnemy(_Value ? _Value->a_JumpscareSound : Platform::AudioClipName{}); }

void AI_BASE_CLASS::Attack_Axe_Sound_Effect() {
  PlayAtEnemy(_Value ? _Value->a_Axe_Hit_Sound : Platform::AudioClipName{});
}

// Lasts until the next What_To_Do, which sets the speed back to the asset's walking or jogging
// value.
void AI_BASE_CLASS::_Override_Speed(float _Speed) {
  if (c_Agent) c_Agent->SetSpeed(_Speed);
}

// Gives a flat unit vector for a heading, with 0 degrees along +z and 90 along +x; the factor is
// pi/180. A local angle first gets the enemy's yaw added: 45 with a yaw of 45 makes 90, so about
// (1, 0, 0).
Vec3 AI_BASE_CLASS::DirFromAngel(float AngleInDegree, bool AngleIsGlobal) const {
  if (!AngleIsGlobal) AngleInDegree += GetTransform().EulerAngles().y;
  const float a = AngleInDegree * 0.017453292f;
  return {std::sin(a), 0.0f, std::cos(a)};
}

void AI_BASE_CLASS::OnDrawGuides(Platform::GuideDrawer& guides) {
  if (!_Value) return;
  const AI_VALUE& value = *_Value;
  const Platform::Transform& t = GetTransform();
  const Vec3 self = t.Position();
  const Platform::Color plain = Platform::Color::White();
  guides.WireSphere(self, value.Agent_Stop_Distance, plain);
  guides.Ray(self + Vec3{0, kDoorProbeHeight, 0}, t.Forward() * value.Ray_Range, plain);
  guides.Ray(self + Vec3::Up() * value.Ray_Cast_Offset, _Direction_To_Player * _Distance_To_Player, plain);
  const Platform::Color green = Platform::Color::Green();
  guides.WireSphere(self, value.Green_Area_Lenght, green);
  // The length of the drawn cone edges grows with the angle: 90 degrees gives lines of 4.5 units,
  // 45 degrees to each side.
  const float edge = value.ViewAngle * 0.05f;
  guides.Ray(self, DirFromAngel(-value.ViewAngle * 0.5f, false) * edge, green);
  guides.Ray(self, DirFromAngel(value.ViewAngle * 0.5f, false) * edge, green);
  guides.Ray(self, _Direction_To_Player * _Distance_To_Player,
             _Distance_To_Player <= value.Max_Distance_Lenght ? Platform::Color::Red() : green);
  guides.WireSphere(self, value.Red_Area_Lenght, Platform::Color::Red());
}

// More than a question: a true answer also clears the chase and sound flags. A path still being
// computed counts as not arrived. The agent must not be null, which Update ensures through
// AgentLive.
bool AI_BASE_CLASS::isAgent_Reached() {
  if (c_Agent->PathPending()) return false;
  if (c_Agent->RemainingDistance() > c_Agent->StoppingDistance()) return false;
  if (c_Agent->HasPath() && c_Agent->Velocity().SqrLength() != 0.0f) return false;
  // Whatever the enemy was after, it has got there: a chase ends with every arrival.
  isChessingPlayer = false;
  isGoingToSound = false;
  return true;
}

void AI_BASE_CLASS::NORMAL_PATROL() {
  if (isAgent_Reached()) {
    // Counted per frame, not per second, and shared through the asset.
    if (_Value->_Count_Timer <= 0) {
      // The count is the pause after arriving, since it only falls on frames where the agent has
      // arrived. For one enemy, a draw of 100 with a _Timer of 0.5 takes 200 such frames to reach
      // 0, and the next one picks a new point.
      _Value->_Count_Timer = GetWorld().GetRandom().Range(_Value->_Set_Timer.x, _Value->_Set_Timer.y);
      isGoingToSound = false;
      if (!a_Patrol_Point.empty())
        c_Agent->SetDestination(_Value->_GET_RANDOM_PATROL_POINT(GetWorld().GetRandom(), a_Patrol_Point));
    } else {
      _Value->_Count_Timer -= _Value->_Timer;
    }
  }
  // isPatrolContinue stays true while Door_Pass runs, so a door in view does not start the
  // sequence again each frame.
  if (Front_Door() && !isPatrolContinue) {
    s_Door = Front_Door();
    isPatrolContinue = true;
    StartSequence(Door_Pass());
  }
}

// Only the first thing hit counts, so a door behind another collider is not found. The Door may
// sit on the entity hit or on the one that carries its rigidbody.
Environmet::Door* AI_BASE_CLASS::Front_Door() {
  const Platform::Transform& t = GetTransform();
  const Platform::Ray probe{t.Position() + Vec3{0, kDoorProbeHeight, 0}, t.Forward()};
  if (!Platform::Physics::Raycast(GetWorld(), probe, _Value->Ray_Range, Platform::LayerTable::DefaultRaycastLayers(),
                                  hit)) {
    hit = Platform::RaycastHit{};
    return nullptr;
  }
  Environmet::Door* door = hit.entity ? hit.entity->GetComponent<Environmet::Door>() : nullptr;
  if (!door && hit.rigidbodyEntity) door = hit.rigidbodyEntity->GetComponent<Environmet::Door>();
  return door;
}

// With a waiting timer of 1 and a close timer of 3, the door opens after 1 second, the enemy walks
// on after 2 and the door closes after 5.
Platform::Sequence AI_BASE_CLASS::Door_Pass() {
  // Halting keeps the path, so letting go walks on through the open door.
  if (c_Agent) c_Agent->SetIsStopped(true);
  co_await Platform::Wait(_Value->_Door_Waiting_Timer);
  if (s_Door) s_Door->isDoor_Open = true;
  co_await Platform::Wait(_Value->_Door_Waiting_Timer);
  // A catch made while waiting at the door holds the enemy where it caught the player.
  if (c_Agent && !isAttack) c_Agent->SetIsStopped(false);
  co_await Platform::Wait(_Value->_Door_Close_Timer);
  if (s_Door) s_Door->isDoor_Open = false;
  s_Door = nullptr;
  isPatrolContinue = false;
}

// The red area is judged before the green one. In the green area only a sighting inside the view
// cone starts a chase; a player who is merely near is approached without one, and so at walking
// speed even on hard.
void AI_BASE_CLASS::What_To_Do() {
  const AI_VALUE& value = *_Value;
  if (isRed_Area) {
    if (isAttack) {
      // Already caught; the day reset takes it from here.
    } else if (!isObstricalInMiddle) {
      // No view cone here: close enough is caught, even from behind.
      if (s_Movement) {
        s_Movement->isMove = false;
        s_Movement->Rotated_Player_To_Look(GetTransform().Position() + Vec3::Up() * kHeadHeight);
      }
      c_Agent->SetIsStopped(true);
      isAttack = true;
    } else if (isAgent_Reached() && isObstricalInMiddle) {
      NORMAL_PATROL();
    }
  } else if (isGreen_Area && !isObstricalInMiddle && _Player) {
    const float angle = Platform::AngleBetween(GetTransform().Forward(), _Direction_To_Player);
    // ViewAngle is the full width of the cone: 90 means less than 45 degrees to either side.
    if (angle < value.ViewAngle * 0.5f) {
      isChessingPlayer = true;
      isGoingToSound = false;
      // Renewed on each frame the player is seen, so after losing sight the enemy still walks to
      // the last place it saw them.
      c_Agent->SetDestination(_Player->GetTransform().Position());
    } else if (_Distance_To_Player <= value.Max_Distance_Lenght) {
      isGoingToSound = false;
      c_Agent->SetDestination(_Player->GetTransform().Position());
    }
  }

  if (isChessingPlayer) {
    const bool hard = s_GameManager && s_GameManager->isHard;
    c_Agent->SetSpeed(hard ? value.Agent_Jog_Speed : value.Agent_Speed);
  } else if (c_Agent->Speed() != value.Agent_Speed) {
    c_Agent->SetSpeed(value.Agent_Speed);
  }
}

void AI_BASE_CLASS::Controll_Anim() {
  if (!c_Anim || !c_Agent) return;
  // The speed is squared here, so the threshold amounts to 0.00001 units per second.
  const bool moving = c_Agent->Velocity().SqrLength() >= 1e-10f;
  if (moving && !isAttack) {
    c_Anim->SetBool("isAttack", false);
    // Exact comparison relies on What_To_Do having set the agent to these same asset values. At
    // any other speed the walk and jog flags stay as they were.
    if (c_Agent->Speed() == _Value->Agent_Speed) {
      c_Anim->SetBool("isWalk", true);
      c_Anim->SetBool("isJog", false);
    } else if (c_Agent->Speed() == _Value->Agent_Jog_Speed) {
      c_Anim->SetBool("isWalk", false);
      c_Anim->SetBool("isJog", true);
    }
  } else {
    c_Anim->SetBool("isWalk", false);
    c_Anim->SetBool("isJog", false);
    c_Anim->SetBool("isAttack", isAttack);
  }
}

// Runs on every frame while isDead. Once the timer has fallen below zero it only drops the flag;
// the return itself happens in _Reset_Enemy_Dead on the next Update.
void AI_BASE_CLASS::_Finished_Dead() {
  if (c_Agent) c_Agent->SetEnabled(false);
  if (c_Anim) c_Anim->SetEnabled(false);
  isDeadDone = false;
  isChessingPlayer = false;
  isGoingToSound = false;
  if (_Dead_Timer >= 0) {
    _Dead_Timer -= GetWorld().GetTime().DeltaTime();
  } else {
    isDead = false;
  }
}

void AI_BASE_CLASS::_Reset_Enemy_Dead() {
  // The enemy comes back where the level started it, not where it fell.
  if (c_Agent && !c_Agent->Enabled()) {
    // Moved while the agent is still off, so that it starts again from the new place.
    GetTransform().SetPosition(_Start_Position);
    c_Agent->SetEnabled(true);
  }
  if (c_Anim && !c_Anim->Enabled()) {
    // Refilled for the next time the enemy is put down.
    _Dead_Timer = _Set_Dead_Timer;
    c_Anim->SetEnabled(true);
  }
  isDeadDone = true;
}

bool AI_BASE_CLASS::AgentLive() const { return c_Agent && c_Agent->IsActiveAndEnabled(); }

void AI_BASE_CLASS::PlayAtEnemy(const Platform::AudioClipName& clip) {
  if (clip.Valid()) Platform::AudioSource::PlayClipAtPoint(GetWorld(), clip, GetTransform().Position());
}

}  // namespace Com::Vostrane::EnemySetup
