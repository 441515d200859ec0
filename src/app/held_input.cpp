/*
 * Tracks the keys and fingers left down by the frames given to Observe, and writes their releases
 * into a frame. ReleaseAll leaves the record alone, so that frame must be observed too.
 */
#include "app/held_input.h"

namespace App {

using Platform::InputFrame;
using Platform::TouchEvent;

void HeldInput::Observe(const InputFrame& f) {
  Platform::KeySet both = f.down & f.up;
  // A key pressed and released in the same frame keeps its earlier state: a held key stays held, a
  // tapped one stays up.
  keys_ = (both & keys_) | (((keys_ | f.down) & ~f.up) & ~both);
  for (const TouchEvent& e : f.touches) {
    Finger* found = nullptr;
    for (Finger& g : fingers_)
      if (g.id == e.fingerId) found = &g;
    if (e.kind == TouchEvent::Kind::Began) {
      if (found) found->liftedAt = -1;
      else fingers_.push_back({e.fingerId, -1});
    } else if ((e.kind == TouchEvent::Kind::Ended || e.kind == TouchEvent::Kind::Canceled) && found) {
      found->liftedAt = frame_;
    }
  }
  ++frame_;
}

void HeldInput::ReleaseAll(InputFrame& f) {
  f.up |= keys_ & ~f.down;
  for (const Finger& g : fingers_) {
    if (g.liftedAt >= 0) continue;
    bool ending = false;
    // A finger already ending in this frame must not get a second end.
    for (const TouchEvent& e : f.touches)
      ending = ending || (e.fingerId == g.id && (e.kind == TouchEvent::Kind::Ended || e.kind == TouchEvent::Kind::Canceled));
    if (!ending) f.touches.push_back({g.id, TouchEvent::Kind::Ended, {}, false});
  }
}

bool HeldInput::FingerDown(int id) const {
  for (const Finger& g : fingers_)
    if (g.id == id) return g.liftedAt < 0;
  return false;
}

}  // namespace App
