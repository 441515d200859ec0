// PointerEventData: what a script's OnPointerDown/Up/Click receives. Positions are screen pixels
// with the origin at the bottom-left; pointerId is the finger id of a touch, -1 for the mouse.
#pragma once

#include "platform/core/math.h"

namespace Platform {

class Entity;

struct PointerEventData {
  Vec2 position;
  Vec2 delta;          // movement since the previous frame
  int pointerId = -1;
  Vec2 pressPosition;  // where the press began
  // The entity whose scripts took the press (valid during the call only).
  Entity* pointerPress = nullptr;
  // The raycast target under the pointer when the event fired (null if none).
  Entity* hit = nullptr;
};

}  // namespace Platform
