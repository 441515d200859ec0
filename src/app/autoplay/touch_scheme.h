// TouchScheme: plays the touch controls for a player that thinks in keys and mouse movement.
// Each frame it turns W/S into a thumb on the on-screen joystick, mouse movement into a drag of
// the look finger on the free right half of the screen, F into a tap on the action key and a
// hold on the unlock key, G, left Control and the left button into taps on the drop, crouch and
// fire keys, and a click at a point into a finger there. The controls are found where the UI
// drew them this frame; a key that is not up yet is pressed as soon as it shows, for a few
// frames. What goes to the game is fingers only.
#pragma once

#include "platform/core/math.h"
#include "platform/input/input_frame.h"

namespace Platform {
class Entity;
class World;
}  // namespace Platform

namespace App::Autoplay {

class TouchScheme {
 public:
  // Rewrites `f` in place: its keys and mouse become touches.
  void Translate(Platform::World& world, Platform::InputFrame& f);
  // Some finger is on the screen.
  bool Holding() const;
  // Lifts every finger (into `f`).
  void LiftAll(Platform::InputFrame& f);
  // Fingers put down so far, for a report.
  int Touches() const { return touches_; }

 private:
  struct Finger {
    int id;
    bool down = false;
    Platform::Vec2 at;
  };
  // A tap waiting for its key to show; frames left, 0 when none.
  struct Pending {
    int left = 0;
  };
  void Begin(Platform::InputFrame& f, Finger& finger, Platform::Vec2 at);
  void Move(Platform::InputFrame& f, Finger& finger, Platform::Vec2 to);
  void End(Platform::InputFrame& f, Finger& finger);
  // Taps the first shown control of type T; false when none shows.
  template <class T>
  bool TapOn(Platform::World& world, Platform::InputFrame& f, Finger& finger);
  template <class T>
  static Platform::Entity* Shown(Platform::World& world);
  static bool Centre(Platform::Entity* e, Platform::Vec2& out);
  bool LookSpot(Platform::World& world, Platform::Vec2& out) const;

  Finger thumb_{21, false, {}}, look_{22, false, {}}, hot_{23, false, {}}, unlock_{24, false, {}}, tap_{25, false, {}},
      click_{26, false, {}};
  bool walk_ = false, back_ = false, unlockWanted_ = false;
  Pending hotWait_, drop_, crouch_, fire_;
  Platform::Vec2 lookHome_;
  int touches_ = 0;
};

}  // namespace App::Autoplay
