// Input: the game's read-only view of this frame's input, from the current world's
// InputSystem. Without one (a world that never created it) everything reads as idle.
//   if (Input::GetKeyDown(Key::F)) ...;  float h = Input::GetAxis("Horizontal");
#pragma once

#include <string_view>

#include "platform/core/math.h"
#include "platform/input/key.h"
#include "platform/input/touch.h"

namespace Platform {

class Input {
 public:
  static bool GetKey(Key key);
  static bool GetKeyDown(Key key);
  static bool GetKeyUp(Key key);
  // 0 left, 1 right, 2 middle.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // Pixels, origin at the bottom-left.
  static Vec2 MousePosition();
  static Vec2 MouseDelta();
  // Smoothed and raw values of a named axis of the axes file; 0 for an unknown name.
  static float GetAxis(std::string_view name);
  static float GetAxisRaw(std::string_view name);
  static int TouchCount();
  // Touch `index` of this frame's list (a default touch when out of range).
  static Touch GetTouch(int index);
  static void SetCursorLocked(bool locked);
  static void SetCursorVisible(bool visible);
  static bool CursorLocked();
  // The touch scheme is being played with the mouse standing in for a finger.
  static bool MouseAsTouch();
};

}  // namespace Platform
