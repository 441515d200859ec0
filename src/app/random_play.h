// RandomPlay: a player who presses at random. It walks, turns, crouches, acts (F, held to
// unlock), drops (G) and fires in bursts of intent, and now and then presses something on
// screen that reacts to a pointer (buttons, the extra-life offer, the ad's close button, the
// touch scheme's keys). In the touch scheme it plays with fingers only: a joystick thumb on
// the left, a look drag on the right and taps. Its draws come from its own generator, never
// the world's, so it changes nothing the game itself draws. Like a player it does not leave the
// game paused for long: after a few seconds on the pause panel it goes back to the game (Escape,
// or the panel's back button with fingers).
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "app/held_input.h"
#include "app/play_segment.h"
#include "platform/core/math.h"

namespace App {

class RandomPlay final : public PlaySegment {
 public:
  // `frames` < 0: never ends.
  RandomPlay(uint64_t seed, long long frames, bool mobile);

  const char* Name() const override { return "random"; }
  bool NextFrame(Platform::World& world, Platform::InputFrame& out) override;
  void Release(Platform::InputFrame& out) override;

  // Screen points (pixels, origin bottom-left) of what reacts to a press right now: the
  // centres of live UI elements whose scripts take pointer events (but no "Quit" button), and
  // the ad's close button.
  static std::vector<Platform::Vec2> PressTargets(Platform::World& world);

 private:
  float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
  int Int(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng_); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }
  void NewIntent(Platform::World& world);
  void DesktopFrame(Platform::World& world, Platform::InputFrame& f);
  void TouchFrame(Platform::World& world, Platform::InputFrame& f);
  void SetKey(Platform::InputFrame& f, Platform::Key k, bool down);
  // True once the pause has lasted as long as this player looks at the pause panel.
  bool PausedLongEnough();

  std::mt19937_64 rng_;
  long long frames_;
  long long frame_ = 0;
  bool mobile_;
  HeldInput held_;
  // The current intent.
  int intentLeft_ = 0;
  Platform::KeySet walk_;
  Platform::Vec2 turn_;
  bool crouch_ = false;
  // A key held for a while (F to unlock) and a press on screen.
  Platform::Key tapKey_ = Platform::Key::None;
  int tapLeft_ = 0;
  int pressLeft_ = 0;
  int pressFinger_ = -1;
  Platform::Vec2 pressAt_;
  // How long the game has stood paused, and how long this player will leave it so.
  int pausedFrames_ = 0;
  int pauseLimit_ = 0;
  // Touch scheme: the thumb and the look finger, and where they are.
  int thumb_ = -1, look_ = -1;
  Platform::Vec2 thumbBase_, thumbAt_, lookAt_;
};

}  // namespace App
