/*
 * Drives a first-person character body from the shared input state. ReadInputs runs first in a
 * frame because it fills MouseValue, Dir_Walk, isRun and isCrouch, which Look, Move and Crouch
 * then use. Look comes before Move so that the walk follows this frame's turn. An escape replaces
 * these steps with a plain return to standing height.
 */
#include "game/player/movement.h"

#include <cmath>

#include "game/player/cross_input.h"
#include "game/shared/game_state.h"
#include "platform/animation/tween.h"
#include "platform/audio/audio_source.h"
#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/physics/controller_hit.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"

namespace Com::Vostrane::Player {

using namespace Platform;

namespace {
// Degrees, applied both upwards and downwards.
constexpr float kMaxTilt = 75.0f;
// A small constant downward speed keeps the body pressed to the ground.
constexpr float kGroundedSpeed = -2.0f;
constexpr float kHeightSmoothTime = 0.1f;
constexpr float kCameraFollowTime = 0.1f;
constexpr float kLookAtTime = 0.25f;
// The impulse is a tenth of the player's velocity: walking at 5 units per second into a body gives
// it an impulse of 0.5.
constexpr float kPushScale = 0.1f;

}  // namespace

// Only tuning values are listed; running state such as _Gravity and xRotation starts from the
// header's initialisers.
void Movement::Fields(FieldVisitor& v) {
  v("Set_Capsule_Collider_Height_Crouch", Set_Capsule_Collider_Height_Crouch);
  v("Walk_Bob_Speed", Walk_Bob_Speed);
  v("Walk_Bob_Amount", Walk_Bob_Amount);
  v("Crouch_Bob_Speed", Crouch_Bob_Speed);
  v("Crouch_Bob_Amount", Crouch_Bob_Amount);
  v("Run_Bob_Speed", Run_Bob_Speed);
  v("Run_Bob_Amount", Run_Bob_Amount);
  v("_Defult_Gravity", _Defult_Gravity);
  v("Default_Bob", Default_Bob);
  v("MoveSpeed", MoveSpeed);
  v("RunSpeed", RunSpeed);
  v("CrouchSpeed", CrouchSpeed);
  v("s_Attack_Clip", s_Attack_Clip);
}

// The controller is looked up here because Start already reads its height.
void Movement::Awake() {
  c_Controller = GetEntity().GetComponent<CharacterBody>();
  c_Audio_Player = GetEntity().GetComponent<AudioSource>();
  c_Main_Camera_Of_Player = GetEntity().GetComponentInChildren<Camera>();
  s_Input = GetScene().FindFirst<InputSystem::Cross_Input>();
  s_GameManager = GetScene().FindFirst<Manager::Game_State>();
}

void Movement::Start() {
  // Taken before Crouch first changes the height; this is the standing height that Crouch and the
  // escape branch return to.
  if (c_Controller) cCapsuleColiderHeight = c_Controller->Height();
}

Entity* Movement::MainCameraEntity() const {
  if (Camera* main = Camera::Main(GetWorld())) return &main->GetEntity();
  return nullptr;
}

void Movement::Update() {
  const bool cutScene = s_GameManager && s_GameManager->isCutScene;
  const bool escape = s_GameManager && s_GameManager->isEscape;
  // Move, Crouch and FollowHeight use c_Controller without testing it and rely on this check.
  // While the condition fails, gravity is not applied either.
  if (isMove && !cutScene && !escape && c_Controller) {
    ReadInputs();
    Look();
    Move();
    Crouch();
  }
  // An escape stands a crouched player up, frozen or not.
  if (escape && c_Controller && c_Controller->Height() != cCapsuleColiderHeight) {
    FollowHeight();
    c_Controller->SetHeight(
        SmoothDamp(c_Controller->Height(), cCapsuleColiderHeight, _Crouch_Velocity, kHeightSmoothTime,
                   GetWorld().GetTime().DeltaTime()));
  }
}

void Movement::ReadInputs() {
  if (!s_Input) return;
  // Run and crouch held together cancel out: both flags become false and MoveSpeed applies.
  isCrouch = s_Input->isCrouch && !s_Input->isRun;
  isRun = s_Input->isRun && !s_Input->isCrouch;
  MouseValue = s_Input->_Mouse;
  const float speed = isRun ? RunSpeed : (isCrouch ? CrouchSpeed : MoveSpeed);
  Dir_Walk = Vec2{s_Input->_MoveValue().x * speed, s_Input->_MoveValue().y * speed};
}

void Movement::Look() {
  if (!s_Input) return;
  const Vec2 look = s_Input->_Mouse;
  // A squared length below 1e-10 counts as no look movement, so neither rotation is touched.
  if (look.x * look.x + look.y * look.y < 1e-10f) return;
  // Paused, the input state keeps its last look delta; turning by it every frame would spin
  // the view behind the settings panel.
  if (GetWorld().GetTime().TimeScale() == 0.0f) return;
  // Moving up (positive y) tilts the view up.
  xRotation = Clamp(xRotation - MouseValue.y, -kMaxTilt, kMaxTilt);
  // The tilt is written as an absolute camera rotation, while the turn is added to the body. Move
  // takes its directions from the body, so looking up or down does not change the walk. At a tilt
  // of 70, a MouseValue.y of -10 would give 80 and is held at 75.
  if (Entity* cam = MainCameraEntity()) cam->GetTransform().SetLocalRotation(Quat::Euler(xRotation, 0, 0));
  GetTransform().Rotate(Vec3{0, MouseValue.x, 0});
}

void Movement::Move() {
  Transform& t = GetTransform();
  Final_Movement = t.Right() * Dir_Walk.x + t.Forward() * Dir_Walk.y;

  const float dt = GetWorld().GetTime().DeltaTime();
  // On the ground the speed is reset, so it cannot build up while standing. In the air it
  // accumulates: with _Defult_Gravity at -10 and a 0.02 s frame, the first step goes from -2 to
  // -2.2. The setting is added, so it must be negative to pull down.
  if (c_Controller->IsGrounded()) {
    _Gravity = kGroundedSpeed;
  } else {
    _Gravity += _Defult_Gravity * dt;
  }

  if (c_Audio_Player) {
    if (c_Controller->Velocity() != Vec3{} && c_Controller->IsGrounded()) {
      // Play is called only when the source is silent, so the clip is not started anew each frame.
      if (!c_Audio_Player->IsPlaying()) c_Audio_Player->Play();
    } else {
      c_Audio_Player->Stop();
    }
  }

  // Speeds become distances for this frame. The height of Final_Movement is dropped, leaving
  // vertical motion to _Gravity alone, and the returned flags are kept for OnControllerHit.
  m_CollisionFlags = c_Controller->Move(Vec3{Final_Movement.x * dt, _Gravity * dt, Final_Movement.z * dt});
}

void Movement::FollowHeight() {
  if (c_Main_Camera_Of_Player)
    Tween::MoveLocalY(&c_Main_Camera_Of_Player->GetEntity(), c_Controller->Height(), kCameraFollowTime, false);
}

void Movement::Crouch() {
  const float height = c_Controller->Height();
  // Keeps the capsule's bottom at the entity's origin while the height changes.
  c_Controller->SetCenter(Vec3{0, height * 0.5f, 0});
  float target;
  // _Crouch_Velocity is the smoothing state carried between frames, shared with the escape branch
  // in Update so that a change of target continues from the current speed. Standing stops the work
  // once the recorded height is reached; crouching keeps running it.
  if (isCrouch) {
    target = Set_Capsule_Collider_Height_Crouch;
  } else {
    if (height == cCapsuleColiderHeight) return;
    target = cCapsuleColiderHeight;
  }
  FollowHeight();
  c_Controller->SetHeight(SmoothDamp(height, target, _Crouch_Velocity, kHeightSmoothTime, GetWorld().GetTime().DeltaTime()));
}

void Movement::OnControllerHit(const ControllerHit& hit) {
  // Overwritten by each hit, and null when the thing touched has no rigidbody.
  body = hit.rigidbody;
  // Standing on a body (touching only with the underside) does not push it.
  if (m_CollisionFlags == kCollisionBelow || !body || body->IsKinematic()) return;
  if (!c_Controller) return;
  body->AddForceAtPosition(c_Controller->Velocity() * kPushScale, hit.point, ForceMode::Impulse);
}

void Movement::Rotated_Player_To_Look(Vec3 target) {
  if (Entity* cam = MainCameraEntity()) Tween::LookAt(cam, target, kLookAtTime);
}

}  // namespace Com::Vostrane::Player
