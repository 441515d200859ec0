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
  // The holding finger is found by its id, not by its place in the touch list: once another
  // finger lifts or lands, the places shift and would hand over some other finger's drag.
  // A finger gone before its release reached the panel holds still rather than jumping.
  Vec2 p = PointerOld;
  if (PointerId < 0) {
    p = Input::MousePosition(GetWorld());
  } else {
    const int count = Input::TouchCount(GetWorld());
    for (int i = 0; i < count; ++i) {
      const Touch t = Input::GetTouch(GetWorld(), i);
      if (t.fingerId == PointerId) {
        p = t.position;
        break;
      }
    }
  }
  TouchDist = p - PointerOld;
  PointerOld = p;
}

}  // namespace Com::Vostrane::InputSystem
