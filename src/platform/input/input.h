// Input: the game's read-only view of this frame's input, from the given world's InputSystem.
// Without one (a world that never created it) everything reads as idle.
//   if (Input::GetKeyDown(GetWorld(), Key::F)) ...;  float h = Input::GetAxis(GetWorld(), "Horizontal");
#pragma once

#include <string_view>

#include "platform/core/math.h"
#include "platform/input/input_frame.h"
#include "platform/input/key.h"
#include "platform/input/touch.h"

namespace Platform {

class World;

class Input {
 public:
  static bool GetKey(const World& world, Key key);
  static bool GetKeyDown(const World& world, Key key);
  static bool GetKeyUp(const World& world, Key key);
  // 0 left, 1 right, 2 middle.
  static bool GetMouseButton(const World& world, int button);
  static bool GetMouseButtonDown(const World& world, int button);
  static bool GetMouseButtonUp(const World& world, int button);
  // Pixels, origin at the bottom-left.
  static Vec2 MousePosition(const World& world);
  static Vec2 MouseDelta(const World& world);
  // Smoothed and raw values of a named axis of the axes file; 0 for an unknown name.
  static float GetAxis(const World& world, std::string_view name);
  static float GetAxisRaw(const World& world, std::string_view name);
  // Controller sticks (-1 ... 1, up and right positive) and buttons as they are.
  static float GetPadAxis(const World& world, PadAxis axis);
  static bool GetPadButton(const World& world, PadButton button);
  static bool GetPadButtonDown(const World& world, PadButton button);
  // The key control `name` is bound to (KeyBindings); `fallback` when the game never defined it.
  static Key BoundKey(const World& world, std::string_view name, Key fallback);
  // This frame the window lost the focus or the system is sending the game to the background.
  static bool FocusLost(const World& world);
  static int TouchCount(const World& world);
  // Touch `index` of this frame's list (a default touch when out of range).
  static Touch GetTouch(const World& world, int index);
  static void SetCursorLocked(World& world, bool locked);
  static void SetCursorVisible(World& world, bool visible);
  static bool CursorLocked(const World& world);
  // The touch scheme is being played with the mouse standing in for a finger.
  static bool MouseAsTouch(const World& world);
};

}  // namespace Platform
