// Helpers for the front-end tests: a headless world on the game's real assets (clips, the
// UI_Effect and Load_Scene assets, whose values each test sets), a fixture scene from text,
// and a look-up of temporary sound emitters.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/frontend/load_scene.h"
#include "game/game_types.h"
#include "game/shared/ui_effect.h"
#include "platform/audio/audio_source.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"

namespace FrontendTest {

constexpr float kFrame = 1.0f / 60.0f;

class Fixture : public ::testing::Test {
 protected:
  void Load(const std::string& text) {
    Com::Vostrane::RegisterGameTypes();
    ASSERT_TRUE(world.LoadSceneFromText(text, "fixture")) << world.LastError();
  }
  Com::Vostrane::UI::UI_Effect& Effect() {
    return *static_cast<Com::Vostrane::UI::UI_Effect*>(world.Assets().FindLoaded("UI_Effect"));
  }
  Com::Vostrane::UI::Load_Scene& Loader() {
    return *static_cast<Com::Vostrane::UI::Load_Scene*>(world.Assets().FindLoaded("Load_Scene"));
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step(kFrame);
  }
  // Active or not.
  Platform::Entity* Named(const std::string& name) {
    for (auto& e : world.GetScene().Entities())
      if (e->Name() == name) return e.get();
    return nullptr;
  }
  // The one-shot emitters playing now.
  std::vector<Platform::AudioSource*> OneShots() {
    std::vector<Platform::AudioSource*> out;
    for (auto& e : world.GetScene().Entities())
      for (auto* s : e->GetComponents<Platform::AudioSource>())
        if (s->IsTemporary()) out.push_back(s);
    return out;
  }

  Platform::World world{[] {
    Platform::WorldOptions o;
    o.seeded = true;
    o.seed = 5;
    return o;
  }()};
};

}  // namespace FrontendTest
