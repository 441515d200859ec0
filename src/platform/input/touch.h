// Touch: one finger as the game sees it in a frame. Positions are screen pixels with the origin
// at the bottom-left; deltaPosition is the movement since the previous frame.
#pragma once

#include "platform/core/math.h"

namespace Platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position;
  Vec2 deltaPosition;
};

const char* TouchPhaseName(TouchPhase phase);

}  // namespace Platform
