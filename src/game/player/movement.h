// Movement: the player's first-person controller. Each frame the player may act it reads
// Cross_Input, turns the view, walks the character body under gravity and smooths its height
// for crouching; it pushes loose bodies it walks into, and lets the enemy turn the caught
// player's view towards itself.
#pragma once

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"
#include "platform/physics/character_body.h"

namespace Platform {
class Rigidbody;
class AudioSource;
class Camera;
class Entity;
}  // namespace Platform
namespace Com::Vostrane::InputSystem {
class Cross_Input;
}
namespace Com::Vostrane::Manager {
class Game_State;
}

namespace Com::Vostrane::Player {

class Movement : public Platform::Script {
 public:
  Platform::Ref<Platform::CharacterBody> c_Controller;
  float cCapsuleColiderHeight = 0;
  float Set_Capsule_Collider_Height_Crouch = 0;
  // x: degrees of turn, y: degrees of tilt.
  Platform::Vec2 MouseValue{};
  // Downward tilt of the view, held in [-75, 75].
  float xRotation = 0;
  Platform::Vec2 Dir_Walk{};
  Platform::Vec3 Final_Movement{};
  bool isRun = false;
  bool isCrouch = false;
  // The switch that freezes the player: cleared by the enemy's catch, set again by a day reset.
  bool isMove = true;
  bool isJumpScare = false;
  float Bob_Timer = 0;
  float Walk_Bob_Speed = 0;
  float Walk_Bob_Amount = 0;
  float Crouch_Bob_Speed = 0;
  float Crouch_Bob_Amount = 0;
  float Run_Bob_Speed = 0;
  float Run_Bob_Amount = 0;
  float _Defult_Gravity = 0;
  // Current vertical speed.
  float _Gravity = 0;
  float Default_Bob = 0;
  float MoveSpeed = 0;
  float RunSpeed = 0;
  float CrouchSpeed = 0;
  float _Crouch_Velocity = 0;
  Platform::Ref<InputSystem::Cross_Input> s_Input;
  Platform::CollisionFlags m_CollisionFlags = Platform::kCollisionNone;
  Platform::Ref<Platform::Rigidbody> body;
  Platform::Ref<Manager::Game_State> s_GameManager;
  Platform::Ref<Platform::AudioSource> c_Audio_Player;
  Platform::AudioClipName s_Attack_Clip;
  Platform::Ref<Platform::Camera> c_Main_Camera_Of_Player;

  Movement() { isMove = true; }

  void Fields(Platform::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnControllerHit(const Platform::ControllerHit& hit) override;

  // Turns the main camera (not the body) to face `target` over 0.25 s; runs on while frozen.
  void Rotated_Player_To_Look(Platform::Vec3 target);

 private:
  void ReadInputs();
  void Look();
  void Move();
  void Crouch();
  void FollowHeight();
  Platform::Entity* MainCameraEntity() const;
};

}  // namespace Com::Vostrane::Player
