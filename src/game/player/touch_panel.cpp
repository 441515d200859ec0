#include "game/player/touch_panel.h"

#include "platform/input/input.h"
#include "platform/ui/pointer_event_data.h"

namespace Com::Vostrane::InputSystem {

using namespace Platform;

void Touch_Panel::OnPointerDown(const PointerEventData& eventData) {
  Pressed = true;
  PointerId = eventData.pointerId;
  PointerOld = eventData.position;
}

void Touch_Panel::OnPointerUp(const PointerEventData&) { Pressed = false; }

void Touch_Panel::Update() {
  if (!Pressed) {
    TouchDist = Vec2{0, 0};
    return;
  }
  // The pointer id doubles as an index into the touch list; a mouse pointer has none.
  Vec2 p;
  if (PointerId >= 0 && PointerId < Input::TouchCount()) {
    p = Input::GetTouch(PointerId).position;
  } else {
    p = Input::MousePosition();
  }
  TouchDist = p - PointerOld;
  PointerOld = p;
}

}  // namespace Com::Vostrane::InputSystem
