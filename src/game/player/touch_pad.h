// TouchPad: follows one look finger, the first that comes down on the right half of the
// screen, and reports its movement per frame. The left half belongs to the joystick.
#pragma once

#include "platform/core/math.h"
#include "platform/core/script.h"

namespace Com::Vostrane::InputSystem {

class TouchPad : public Platform::Script {
 public:
  // Reserved for a movement finger; never used.
  int leftFingerId = -1;
  // The look finger, -1 when none is down.
  int rightFingerId = -1;
  // Measured once before the first frame.
  float halfScreenWidth = 0;
  Platform::Vec2 moveTouchStartPosition{};
  Platform::Vec2 moveInput{};
  // Pixels the look finger moved in its last reported frame.
  Platform::Vec2 lookInput{};
  bool isMoving = false;

  void Start() override;
  void Update() override;

 private:
  // A raycast target of the UI lies under the screen point (in the layout last shown).
  bool OnControl(Platform::Vec2 position) const;
};

}  // namespace Com::Vostrane::InputSystem
