// InputFrame: the raw input of one frame as it came from the devices or from an input script:
// key and button transitions, mouse position and movement, finger events, controller sticks
// and axis overrides. Live runs, recordings and replays all go through this one struct, which
// is why a replay reproduces the frames it was recorded from.
#pragma once

#include <array>
#include <bitset>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/input/key.h"

namespace Platform {

enum class PadAxis : int { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
constexpr int kPadAxisCount = static_cast<int>(PadAxis::Count);
// -1 for an unknown name ("LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger").
int PadAxisFromName(const std::string& name);
const char* PadAxisName(int axis);

// The controller's buttons as the game controller API names them; the menus read them as they
// are, play reads them through the axes file's button-to-key mapping.
enum class PadButton : int {
  A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DPadUp, DPadDown, DPadLeft, DPadRight, Count
};
constexpr int kPadButtonCount = static_cast<int>(PadButton::Count);
using PadButtonSet = std::bitset<kPadButtonCount>;
// -1 for an unknown name ("A", "B", ..., "DPadRight").
int PadButtonFromName(const std::string& name);
const char* PadButtonName(int button);

struct TouchEvent {
  enum class Kind { Began, MoveTo, MoveBy, Ended, Canceled };
  int fingerId = 0;
  Kind kind = Kind::Began;
  Vec2 value;             // position (Began, MoveTo, Ended/Canceled with a position) or offset (MoveBy)
  bool hasValue = false;  // Ended/Canceled may leave the finger where it was
};

struct InputFrame {
  // A key in both sets went down and up within the frame (or up and down when it was held).
  KeySet down;
  KeySet up;
  bool hasMousePosition = false;
  Vec2 mousePosition;
  // Movement of the mouse this frame, also while the cursor is locked (the position then stays).
  Vec2 mouseDelta;
  // Moves the pointer and counts as movement (hand-written scripts).
  Vec2 mouseMoveBy;
  std::vector<TouchEvent> touches;
  std::array<float, kPadAxisCount> pad{};
  unsigned padSet = 0;  // bit per PadAxis: a new stick value this frame
  // Controller button transitions, as keys: both sets is a press and release within the frame.
  PadButtonSet padDown;
  PadButtonSet padUp;
  // Named axis values that replace the computed ones for this frame.
  std::vector<std::pair<std::string, float>> axisOverrides;
  bool hasScreenSize = false;
  int screenWidth = 0, screenHeight = 0;
  bool quit = false;
  // The window lost the keyboard focus, or the system is about to send the game to the background.
  bool focusLost = false;
  // Real seconds of the recorded frame; 0 when not known.
  float deltaTime = 0;

  void Clear() {
    down.reset();
    up.reset();
    hasMousePosition = false;
    mousePosition = {};
    mouseDelta = {};
    mouseMoveBy = {};
    touches.clear();
    padSet = 0;
    padDown.reset();
    padUp.reset();
    axisOverrides.clear();
    hasScreenSize = false;
    quit = false;
    focusLost = false;
    deltaTime = 0;
  }
  void SetPad(int axis, float value) {
    pad[static_cast<size_t>(axis)] = value;
    padSet |= 1u << axis;
  }
  bool Empty() const {
    return down.none() && up.none() && !hasMousePosition && mouseDelta == Vec2{} && mouseMoveBy == Vec2{} &&
           touches.empty() && padSet == 0 && padDown.none() && padUp.none() && axisOverrides.empty() &&
           !hasScreenSize && !quit && !focusLost;
  }
};

}  // namespace Platform
