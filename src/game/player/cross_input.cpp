#include "game/player/cross_input.h"

#include "game/player/control_bindings.h"
#include "game/player/hot_key.h"
#include "game/player/touch_pad.h"
#include "game/player/unlock_key.h"
#include "game/shared/game_state.h"
#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/joystick.h"

namespace Com::Vostrane::InputSystem {

using namespace Platform;

Cross_Input::Cross_Input() {
  RegisterEvent("Set__MouseSensitivity", [this](float value) { Set__MouseSensitivity(value); });
}

void Cross_Input::Fields(FieldVisitor& v) {
  v("_MouseSensitivity", _MouseSensitivity);
  v("c_JoyStick", c_JoyStick);
  v("isRun", isRun);
  v("isMobile", isMobile);
}

void Cross_Input::Awake() {
  s_Touch_Field = GetEntity().GetComponent<TouchPad>();
  Scene& scene = GetScene();
  s_Unlock_Key = scene.FindFirst<Unlock_Key>();
  s_Hot_Key = scene.FindFirst<Hot_Key>();
  s_GameManager = scene.FindFirst<Manager::Game_State>();
}

Vec2 Cross_Input::_MoveValue() const { return {Clamp(_Horizontal, -1.0f, 1.0f), Clamp(_Vertical, -1.0f, 1.0f)}; }

void Cross_Input::Update() {
  // Paused (or slowed) the controls are not read and pulses are not cleared.
  if (GetWorld().GetTime().TimeScale() != 1.0f) return;
  if (isMobile) {
    MobileStep();
  } else {
    ComputerStep();
  }
}

void Cross_Input::ComputerStep() {
  Input::SetCursorLocked(GetWorld(), true);
  Input::SetCursorVisible(GetWorld(), false);
  _Horizontal = Input::GetAxis(GetWorld(), "Horizontal");
  _Vertical = Input::GetAxis(GetWorld(), "Vertical");
  _Mouse_X = Input::GetAxis(GetWorld(), "Mouse X");
  _Mouse_Y = Input::GetAxis(GetWorld(), "Mouse Y");
  // The fixed step, not the frame's duration, so the look speed does not follow the frame rate.
  const float step = GetWorld().GetTime().FixedDeltaTime();
  _Mouse = Vec2{_Mouse_X * _MouseSensitivity * step, _Mouse_Y * _MouseSensitivity * step};
  if (isInvertLook) _Mouse.y = -_Mouse.y;
  // The keys the player chose (F, Mouse0, G and LeftControl until rebound).
  using Bindings = Control_Bindings;
  const Key action = Bindings::KeyFor(GetWorld(), Bindings::Action);
  isHotKey = Input::GetKeyDown(GetWorld(), action);
  isFire = Input::GetKeyDown(GetWorld(), Bindings::KeyFor(GetWorld(), Bindings::Fire));
  isDropObject = Input::GetKeyDown(GetWorld(), Bindings::KeyFor(GetWorld(), Bindings::Drop));
  // One action key: the action pulse when it goes down, the unlock hold while it stays down.
  isUnloackKey = Input::GetKey(GetWorld(), action);
  if (Input::GetKeyDown(GetWorld(), Bindings::KeyFor(GetWorld(), Bindings::Crouch))) isCrouch = !isCrouch;
}

void Cross_Input::MobileStep() {
  if (c_JoyStick) {
    _Horizontal = c_JoyStick->Horizontal();
    _Vertical = c_JoyStick->Vertical();
  } else {
    c_JoyStick = GetScene().FindFirst<Joystick>();
  }

  const float step = GetWorld().GetTime().FixedDeltaTime();
  if (!s_Touch_Field || s_Touch_Field->rightFingerId == -1) {
    _Mouse = Vec2{0, 0};
  } else {
    const Vec2 look = s_Touch_Field->lookInput;
    _Mouse = Vec2{look.x * _MouseSensitivity * step, look.y * _MouseSensitivity * step};
    if (isInvertLook) _Mouse.y = -_Mouse.y;
  }

  // A key hidden while held lets go.
  if ((!s_Unlock_Key || !s_Unlock_Key->GetEntity().ActiveInHierarchy()) && isUnloackKey) isUnloackKey = false;
  if ((!s_Hot_Key || !s_Hot_Key->GetEntity().ActiveInHierarchy()) && isHotKey) isHotKey = false;
}

}  // namespace Com::Vostrane::InputSystem
