// InputState: what the game reads in a frame, built by applying that frame's InputFrame to the
// previous state: held keys and this frame's downs and ups, mouse position and movement, the
// touch list with phases, controller sticks and buttons, and whether the window lost the focus. With mouse-as-touch on, the left mouse button
// also drives one finger so the touch scheme plays on a desktop.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/input_frame.h"
#include "platform/input/key.h"
#include "platform/input/touch.h"

namespace Platform {

class InputState {
 public:
  void Apply(const InputFrame& frame);
  void Reset();

  void SetMouseAsTouch(bool on) { mouseAsTouch_ = on; }
  bool MouseAsTouch() const { return mouseAsTouch_; }

  bool Held(Key k) const { return held_[Index(k)]; }
  bool Down(Key k) const { return down_[Index(k)]; }
  bool Up(Key k) const { return up_[Index(k)]; }
  const KeySet& HeldKeys() const { return held_; }

  Vec2 MousePosition() const { return mousePosition_; }
  Vec2 MouseDelta() const { return mouseDelta_; }

  const std::vector<Touch>& Touches() const { return touches_; }
  // Null when no finger of that id is down this frame.
  const Touch* FindTouch(int fingerId) const;
  // The lowest id no finger uses (new fingers get it, as phones number them).
  int FreeTouchId() const;

  float Pad(PadAxis axis) const { return pad_[static_cast<size_t>(axis)]; }
  bool PadHeld(PadButton b) const { return padHeld_[static_cast<size_t>(b)]; }
  bool PadDown(PadButton b) const { return padDown_[static_cast<size_t>(b)]; }
  bool PadUp(PadButton b) const { return padUp_[static_cast<size_t>(b)]; }
  bool AnyPadDown() const { return padDown_.any(); }
  // This frame the window lost the focus or the game is going to the background.
  bool FocusLost() const { return focusLost_; }
  const std::vector<std::pair<std::string, float>>& AxisOverrides() const { return overrides_; }

 private:
  static size_t Index(Key k) { return static_cast<size_t>(k); }
  Touch* Find(int fingerId);
  void ApplyTouch(const TouchEvent& e);

  KeySet held_, down_, up_;
  Vec2 mousePosition_;
  Vec2 mouseDelta_;
  std::vector<Touch> touches_;
  std::array<float, kPadAxisCount> pad_{};
  PadButtonSet padHeld_, padDown_, padUp_;
  bool focusLost_ = false;
  std::vector<std::pair<std::string, float>> overrides_;
  bool mouseAsTouch_ = false;
  int mouseTouchId_ = -1;
};

}  // namespace Platform
