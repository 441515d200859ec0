/*
 * Builds the state the game reads from the raw InputFrame of each frame. Apply is the centre: it
 * works out held, pressed and released keys and buttons, then the mouse, sticks and overrides, and
 * finally the touches, to which the mouse can be added as one more finger. It must run once per
 * frame, since presses, movement and touch phases describe the change since the previous call. The
 * name tables serve the script reader and writer.
 */
#include "platform/input/input_state.h"

#include <algorithm>
#include <cstring>

namespace Platform {

const char* TouchPhaseName(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Stationary: return "stationary";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Canceled: return "canceled";
  }
  return "?";
}

namespace {
// Indexed by PadAxis, so the order must match the enum. The names are also script text, and
// changing one makes existing scripts fail to load.
constexpr const char* kPadNames[kPadAxisCount] = {"LeftX", "LeftY", "RightX", "RightY", "LeftTrigger",
                                                  "RightTrigger"};
}

int PadAxisFromName(const std::string& name) {
  for (int i = 0; i < kPadAxisCount; ++i)
    if (name == kPadNames[i]) return i;
  return -1;
}

const char* PadAxisName(int axis) { return axis >= 0 && axis < kPadAxisCount ? kPadNames[axis] : "?"; }

namespace {
constexpr const char* kButtonNames[kPadButtonCount] = {
    "A", "B", "X", "Y", "Back", "Guide", "Start", "LeftStick", "RightStick", "LeftShoulder", "RightShoulder",
    "DPadUp", "DPadDown", "DPadLeft", "DPadRight"};

// The key rule of InputState::Apply, for any set of buttons.
template <class Set>
void Transition(const Set& down, const Set& up, Set& held, Set& downNow, Set& upNow) {
  Set both = down & up;
  // Copied first because `held` is overwritten next, while the press and release sets still need
  // the old state.
  Set prev = held;
  // A key in both sets ends as it began. If it was up, it stays up and reports a press and a
  // release; if it was held, it stays held and reports both as well. A press of a key already held
  // reports nothing.
  held = (both & prev) | (((prev | down) & ~up) & ~both);
  downNow = (down & ~prev) | (both & prev);
  upNow = (up & prev) | (both & ~prev);
}
}  // namespace

int PadButtonFromName(const std::string& name) {
  for (int i = 0; i < kPadButtonCount; ++i)
    if (name == kButtonNames[i]) return i;
  return -1;
}

const char* PadButtonName(int button) {
  return button >= 0 && button < kPadButtonCount ? kButtonNames[button] : "?";
}

// Returns the input to nothing held or touched, but leaves the mouse-as-touch setting alone.
void InputState::Reset() {
  held_.reset();
  down_.reset();
  up_.reset();
  mousePosition_ = {};
  mouseDelta_ = {};
  touches_.clear();
  pad_ = {};
  padHeld_.reset();
  padDown_.reset();
  padUp_.reset();
  focusLost_ = false;
  overrides_.clear();
  mouseTouchId_ = -1;
}

const Touch* InputState::FindTouch(int fingerId) const {
  for (const Touch& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

Touch* InputState::Find(int fingerId) {
  for (Touch& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

// The lowest id not in the list: with fingers 0 and 1 present it gives 2. A finger that lifted
// this frame still occupies its id.
int InputState::FreeTouchId() const {
  for (int id = 0;; ++id)
    if (!FindTouch(id)) return id;
}

// Applies one event to the touch with its id. Began restarts an entry that already exists instead
// of adding a second, so ids stay unique in the list.
void InputState::ApplyTouch(const TouchEvent& e) {
  Touch* t = Find(e.fingerId);
  if (e.kind == TouchEvent::Kind::Began) {
    if (!t) {
      touches_.push_back(Touch{});
      t = &touches_.back();
    }
    *t = Touch{e.fingerId, TouchPhase::Began, e.value, {}};
    return;
  }
  // Events for a finger that is not down are dropped: the scripts' reader refuses them, and a
  // device may report the lift of a finger it never announced.
  if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return;
  Vec2 to = t->position;
  if (e.kind == TouchEvent::Kind::MoveBy) to = t->position + e.value;
  else if (e.hasValue) to = e.value;
  // Adds up over the frame: moves of 1 and then 2 to the right leave a delta of 3.
  t->deltaPosition += to - t->position;
  t->position = to;
  switch (e.kind) {
    case TouchEvent::Kind::Ended: t->phase = TouchPhase::Ended; break;
    case TouchEvent::Kind::Canceled: t->phase = TouchPhase::Canceled; break;
    default:
      // A finger that begins and moves in the same frame stays Began, or the game would miss its
      // start.
      if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
      break;
  }
}

void InputState::Apply(const InputFrame& f) {
  // Keys: a key in both sets was pressed and released within the frame when it was up, or
  // released and pressed again when it was held.
  Transition(f.down, f.up, held_, down_, up_);
  Transition(f.padDown, f.padUp, padHeld_, padDown_, padUp_);
  focusLost_ = f.focusLost;

  // The position is set before the offset is added, so a frame with both ends at their sum.
  // Setting a position alone does not count as movement.
  if (f.hasMousePosition) mousePosition_ = f.mousePosition;
  mousePosition_ += f.mouseMoveBy;
  mouseDelta_ = f.mouseDelta + f.mouseMoveBy;

  // Sticks without a new value keep their last one, while overrides are replaced as a whole each
  // frame.
  for (int i = 0; i < kPadAxisCount; ++i)
    if (f.padSet & (1u << i)) pad_[static_cast<size_t>(i)] = f.pad[static_cast<size_t>(i)];
  overrides_.assign(f.axisOverrides.begin(), f.axisOverrides.end());

  // Fingers lifted last frame leave the list; the rest hold still unless an event moves them.
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [](const Touch& t) {
                                  return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                }),
                 touches_.end());
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  for (const TouchEvent& e : f.touches) ApplyTouch(e);

  if (mouseAsTouch_) {
    const size_t m0 = Index(Key::Mouse0);
    if (down_[m0]) {
      // The id is chosen after the real fingers were applied, so the mouse doesn't take over one
      // of theirs.
      if (mouseTouchId_ < 0 || !FindTouch(mouseTouchId_)) mouseTouchId_ = FreeTouchId();
      ApplyTouch(TouchEvent{mouseTouchId_, TouchEvent::Kind::Began, mousePosition_, true});
    }
    if (mouseTouchId_ >= 0) {
      // Also runs on release, so the way to the lift point is part of the final delta.
      if (held_[m0] || up_[m0]) ApplyTouch(TouchEvent{mouseTouchId_, TouchEvent::Kind::MoveTo, mousePosition_, true});
      if (up_[m0]) {
        ApplyTouch(TouchEvent{mouseTouchId_, TouchEvent::Kind::Ended, mousePosition_, true});
        // Gives up the id only; the ended touch stays in the list until the next Apply, so the
        // game can see the lift.
        mouseTouchId_ = -1;
      }
    }
  }
  // A MoveTo that did not move leaves a held finger stationary.
  for (Touch& t : touches_)
    if (t.phase == TouchPhase::Moved && t.deltaPosition == Vec2{}) t.phase = TouchPhase::Stationary;
}

}  // namespace Platform
