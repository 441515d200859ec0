#include "game/player/touch_pad.h"

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"

namespace Com::Vostrane::InputSystem {

using namespace Platform;

void TouchPad::Start() {
  leftFingerId = -1;
  rightFingerId = -1;
  halfScreenWidth = static_cast<float>(GetWorld().GetDevice().ScreenWidth() / 2);
}

bool TouchPad::OnControl(Vec2 position) const {
  const UiSystem* ui = GetWorld().GetSystem<UiSystem>();
  return ui && ui->Raycast(position) != nullptr;
}

void TouchPad::Update() {
  const int count = Input::TouchCount(GetWorld());
  for (int i = 0; i < count; ++i) {
    const Touch t = Input::GetTouch(GetWorld(), i);
    switch (t.phase) {
      case TouchPhase::Began:
        // Only a beginning touch can become the look finger; others are ignored for good. A
        // touch that lands on a control (key, slider, joystick) is that control's, not a look.
        if (t.position.x > halfScreenWidth && rightFingerId == -1 && !OnControl(t.position)) rightFingerId = t.fingerId;
        break;
      case TouchPhase::Moved:
        if (t.fingerId == rightFingerId) lookInput = t.deltaPosition;
        break;
      case TouchPhase::Stationary:
        if (t.fingerId == rightFingerId) lookInput = Vec2{0, 0};
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        if (t.fingerId == rightFingerId) rightFingerId = -1;
        break;
    }
  }
}

}  // namespace Com::Vostrane::InputSystem
