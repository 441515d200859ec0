// Helpers for the escape tests: a headless world on the fixture assets (a "MainMenu" scene,
// two timelines, a few sounds), scenes as JSON text, and what one-shot sounds are playing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/game_types.h"
#include "platform/audio/audio_source.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"

namespace EscapeTest {

constexpr float kFrame = 1.0f / 60.0f;

inline Platform::WorldOptions Options() {
  Platform::WorldOptions o;
  o.assetsDir = std::string(HX_TEST_DIR) + "/game/escape/fixtures";
  o.seeded = true;
  o.seed = 5;
  return o;
}

inline std::string Num(float v) { return std::to_string(v); }
inline std::string Vec(Platform::Vec3 v) { return "[" + Num(v.x) + ", " + Num(v.y) + ", " + Num(v.z) + "]"; }

// A small box on the player's layer, standing at `at` (its centre 1 m up).
inline std::string PlayerJson(int id, Platform::Vec3 at) {
  return R"({"id": )" + std::to_string(id) + R"(, "name": "Player", "tag": "Player", "layer": "Player", "position": )" +
         Vec(at) + R"(, "components": [{"type": "BoxCollider", "fields": {"size": [0.2, 0.2, 0.2], "center": [0, 1, 0]}}]})";
}

inline std::unique_ptr<Platform::World> Load(const std::string& entities) {
  Com::Vostrane::RegisterGameTypes();
  auto world = std::make_unique<Platform::World>(Options());
  const std::string text = R"({"scene": "Fixture", "entities": [)" + entities + "]}";
  EXPECT_TRUE(world->LoadSceneFromText(text, "fixture.json")) << world->LastError();
  return world;
}

inline void Step(Platform::World& world, int frames = 1) {
  for (int i = 0; i < frames; ++i) world.Step(kFrame);
}

// Clips of the temporary emitters alive now, with where they stand.
struct OneShot {
  std::string clip;
  Platform::Vec3 at;
};
inline std::vector<OneShot> OneShots(Platform::World& world) {
  std::vector<OneShot> out;
  for (auto* s : world.GetScene().FindAll<Platform::AudioSource>())
    if (s->IsTemporary()) out.push_back({s->Clip().name, s->GetTransform().Position()});
  return out;
}

}  // namespace EscapeTest
