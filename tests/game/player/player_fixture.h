// Helpers for the player tests: a headless world with the input system, frames of input fed
// by hand, and the game's types registered.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/game_types.h"
#include "platform/core/world.h"
#include "platform/input/input_frame.h"
#include "platform/input/input_system.h"

namespace PlayerTest {

constexpr float kFrame = 1.0f / 60.0f;

inline Platform::WorldOptions Options() {
  Platform::WorldOptions o;
  o.assetsDir = std::string(HX_TEST_DIR) + "/game/game_flow/fixtures";
  o.seeded = true;
  o.seed = 3;
  return o;
}

// One frame of input, built up and then stepped.
class Frame {
 public:
  Frame& Down(Platform::Key k) { f_.down.set(static_cast<size_t>(k)); return *this; }
  Frame& Up(Platform::Key k) { f_.up.set(static_cast<size_t>(k)); return *this; }
  Frame& Axis(const char* name, float value) { f_.axisOverrides.emplace_back(name, value); return *this; }
  Frame& Touch(int finger, Platform::TouchEvent::Kind kind, Platform::Vec2 value) {
    f_.touches.push_back(Platform::TouchEvent{finger, kind, value, true});
    return *this;
  }
  void Step(Platform::World& world) {
    world.GetOrAddSystem<Platform::InputSystem>().QueueFrame(f_);
    world.Step(kFrame);
    f_.Clear();
  }

 private:
  Platform::InputFrame f_;
};

inline void Idle(Platform::World& world, int frames = 1) {
  for (int i = 0; i < frames; ++i) Frame().Step(world);
}

}  // namespace PlayerTest
