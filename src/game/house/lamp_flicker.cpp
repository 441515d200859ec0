#include "game/house/lamp_flicker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"

namespace Com::Vostrane::Environmet {

namespace {

// A repeatable value in [0, 1) for a step index and a seed.
float Hash(int64_t step, int seed) {
  uint64_t x = static_cast<uint64_t>(step) * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(seed) * 0xBF58476D1CE4E5B9ull;
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  x ^= x >> 31;
  return static_cast<float>(x >> 40) / static_cast<float>(1ull << 24);
}

}  // namespace

void Lamp_Flicker::Fields(Platform::FieldVisitor& v) {
  v("g_Bulb", g_Bulb);
  v("_Rate", _Rate);
  v("_Drop_Out", _Drop_Out);
  v("_Min_Level", _Min_Level);
  v("_Seed", _Seed);
}

void Lamp_Flicker::Awake() {
  light_ = GetEntity().GetComponent<Platform::Light>();
  if (light_) intensity_ = light_->intensity;
  if (g_Bulb) glow_ = g_Bulb->GetComponent<Platform::MeshRenderer>();
  if (glow_) {
    emission_[0] = glow_->emission.r;
    emission_[1] = glow_->emission.g;
    emission_[2] = glow_->emission.b;
  }
}

float Lamp_Flicker::LevelAt(double t) const {
  const double rate = std::max(0.1, static_cast<double>(_Rate));
  const double pos = t * rate;
  const auto step = static_cast<int64_t>(std::floor(pos));
  // Out for whole steps, and in runs: a dropout often lasts two steps, like a bad contact.
  if (Hash(step, _Seed) < _Drop_Out || (Hash(step - 1, _Seed) < _Drop_Out * 0.5f)) return 0.0f;
  // Between dropouts the brightness wanders smoothly from one step's value to the next.
  const float a = Hash(step, _Seed + 7919), b = Hash(step + 1, _Seed + 7919);
  const float f = static_cast<float>(pos - static_cast<double>(step));
  const float s = f * f * (3 - 2 * f);
  const float lo = std::clamp(_Min_Level, 0.0f, 1.0f);
  return lo + (1 - lo) * (a + (b - a) * s);
}

void Lamp_Flicker::Update() {
  _Level = LevelAt(GetWorld().GetTime().GameTime());
  if (light_) light_->intensity = intensity_ * _Level;
  if (glow_) {
    glow_->emission.r = emission_[0] * _Level;
    glow_->emission.g = emission_[1] * _Level;
    glow_->emission.b = emission_[2] * _Level;
  }
}

}  // namespace Com::Vostrane::Environmet
