// Lamp_Flicker: a failing bulb. The light on this entity (and the glow of its bulb) dims and
// drops out in an irregular pattern of its own, from the game clock and a per-lamp seed, so it
// draws nothing from the game's random numbers and a seeded run stays the same.
#pragma once

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"

namespace Platform {
class Entity;
class Light;
class MeshRenderer;
}  // namespace Platform

namespace Com::Vostrane::Environmet {

class Lamp_Flicker : public Platform::Script {
 public:
  // The bulb whose glow follows the light (optional).
  Platform::Ref<Platform::Entity> g_Bulb;
  // Changes of brightness per second.
  float _Rate = 9.0f;
  // Share of the time the bulb is out, 0 to 1.
  float _Drop_Out = 0.12f;
  // Lowest brightness while lit, as a share of the light's own intensity.
  float _Min_Level = 0.55f;
  int _Seed = 1;

  // The level of this frame, 0 (out) to 1 (full); public so tests and guides can read it.
  float _Level = 1.0f;

  void Fields(Platform::FieldVisitor& v) override;
  void Awake() override;
  void Update() override;

  // The brightness at game time `t` for this seed: a pure function of both.
  float LevelAt(double t) const;

 private:
  Platform::Light* light_ = nullptr;
  Platform::MeshRenderer* glow_ = nullptr;
  float intensity_ = 0;
  float emission_[3] = {0, 0, 0};
};

}  // namespace Com::Vostrane::Environmet
