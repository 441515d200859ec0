// Cross_Input: the one place where the player's controls become game input. Each frame at time
// scale 1 it fills the movement axes, the look delta and the action flags, from the keyboard
// and mouse or, in the mobile scheme, from the joystick and the touch look reader (the
// on-screen keys write their own flags here).
#pragma once

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"

namespace Platform {
class Joystick;
}
namespace Com::Vostrane::Manager {
class Game_State;
}

namespace Com::Vostrane::InputSystem {

class TouchPad;
class Unlock_Key;
class Hot_Key;

class Cross_Input : public Platform::Script {
 public:
  float _MouseSensitivity = 0;
  float _Horizontal = 0;
  float _Vertical = 0;
  float _Mouse_X = 0;
  float _Mouse_Y = 0;
  // Scaled look delta: x turns the body, y tilts the view.
  Platform::Vec2 _Mouse{};
  Platform::Ref<Platform::Joystick> c_JoyStick;
  Platform::Ref<TouchPad> s_Touch_Field;
  Platform::Ref<Unlock_Key> s_Unlock_Key;
  Platform::Ref<Hot_Key> s_Hot_Key;
  bool isCrouch = false;
  bool isRun = false;
  // Pulses: true in the one frame after a press.
  bool isHotKey = false;
  bool isFire = false;
  // Held: true while the unlock key is down.
  bool isUnloackKey = false;
  bool isDropObject = false;
  bool isMobile = false;
  // Set from the player's settings: up on the mouse or the finger tilts the view down.
  bool isInvertLook = false;
  Platform::Ref<Manager::Game_State> s_GameManager;

  Cross_Input();

  void Fields(Platform::FieldVisitor& v) override;
  void Awake() override;
  void Update() override;

  // The movement axes, each clamped to [-1, 1].
  Platform::Vec2 _MoveValue() const;
  // Bound to a settings control by the level.
  void Set__MouseSensitivity(float Value) { _MouseSensitivity = Value; }

 private:
  void ComputerStep();
  void MobileStep();
};

}  // namespace Com::Vostrane::InputSystem
