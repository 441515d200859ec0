// Helpers for the controls tests: a headless world with the input system (settings in memory,
// or in a folder to show they last), frames with keys and controller buttons fed by hand.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "game/game_types.h"
#include "game/player/setting_key.h"
#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/input/input_frame.h"
#include "platform/input/input_system.h"

namespace ControlsTest {

class Fixture : public ::testing::Test {
 protected:
  void TearDown() override { Com::Vostrane::InputSystem::Setting_Key::isGame_Pause = false; }

  // A new world on `settingsDir` (empty: in memory) with the scene `text`.
  void Open(const std::string& text, const std::string& settingsDir = "") {
    Com::Vostrane::RegisterGameTypes();
    Platform::WorldOptions o;
    o.assetsDir = std::string(HX_TEST_DIR) + "/game/game_flow/fixtures";
    o.settingsDir = settingsDir;
    o.seeded = true;
    o.seed = 3;
    world = std::make_unique<Platform::World>(o);
    world->GetOrAddSystem<Platform::InputSystem>();
    ASSERT_TRUE(world->LoadSceneFromText(text, "controls")) << world->LastError();
    Step();
  }
  void Step(Platform::InputFrame f = {}) {
    world->GetOrAddSystem<Platform::InputSystem>().QueueFrame(f);
    world->Step(1.0f / 60);
  }
  // A key or pad button that goes down and up within one frame.
  void Tap(Platform::Key k) {
    Platform::InputFrame f;
    f.down.set(static_cast<size_t>(k));
    f.up.set(static_cast<size_t>(k));
    Step(f);
  }
  void Tap(Platform::PadButton b) {
    Platform::InputFrame f;
    f.padDown.set(static_cast<size_t>(b));
    f.padUp.set(static_cast<size_t>(b));
    Step(f);
  }
  // Active or not.
  Platform::Entity* Named(const std::string& name) {
    for (auto& e : world->GetScene().Entities())
      if (e->Name() == name) return e.get();
    return nullptr;
  }
  template <class T>
  T* On(const std::string& name) {
    Platform::Entity* e = Named(name);
    return e ? e->GetComponent<T>() : nullptr;
  }

  std::unique_ptr<Platform::World> world;
};

}  // namespace ControlsTest
