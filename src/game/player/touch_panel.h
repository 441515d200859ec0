// Touch_Panel: a drag reader driven by the UI's pointer events: while a pointer holds the
// panel it reports the pointer's movement per frame.
#pragma once

#include "platform/core/math.h"
#include "platform/core/script.h"

namespace Com::Vostrane::InputSystem {

class Touch_Panel : public Platform::Script {
 public:
  Platform::Vec2 TouchDist{};
  Platform::Vec2 PointerOld{};

 protected:
  int PointerId = 0;

 public:
  bool Pressed = false;

  void Update() override;
  void OnPointerDown(const Platform::PointerEventData& eventData) override;
  void OnPointerUp(const Platform::PointerEventData& eventData) override;
};

}  // namespace Com::Vostrane::InputSystem
