// The real level's lamps: the failing ones dim and go out now and then and always come back,
// with their bulbs' glow in step; the steady ones keep their light; and a flicker is the same
// on every run (it draws nothing from the game's random numbers).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "escape_driver.h"
#include "game/house/lamp_flicker.h"
#include "platform/core/entity.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"

namespace {

using Com::Vostrane::Environmet::Lamp_Flicker;

struct Trace {
  std::map<std::string, std::vector<float>> light;  // by lamp light entity, per frame
  std::map<std::string, std::vector<float>> glow;   // bulb emission (red), per frame
};

Trace Record(uint64_t seed, int frames) {
  EscapeDriver::Driver d(seed);
  Trace t;
  if (!d.Ready()) return t;
  std::vector<Platform::Entity*> lamps;
  for (auto& e : d.Scene().Entities())
    if (e->Name().size() > 6 && e->Name().rfind(" Light") == e->Name().size() - 6 && e->GetComponent<Platform::Light>())
      lamps.push_back(e.get());
  for (int i = 0; i < frames; ++i) {
    d.Step();
    for (Platform::Entity* l : lamps) {
      t.light[l->Name()].push_back(l->GetComponent<Platform::Light>()->intensity);
      if (auto* f = l->GetComponent<Lamp_Flicker>())
        t.glow[l->Name()].push_back(f->g_Bulb->GetComponent<Platform::MeshRenderer>()->emission.r);
    }
  }
  return t;
}

TEST(HouseLamps, FailingLampsFlickerAndComeBackSteadyOnesStayAndRunsRepeat) {
  const int frames = 60 * 20;
  const Trace a = Record(1, frames);
  ASSERT_FALSE(a.light.empty());
  int flickering = 0;
  for (const auto& [name, values] : a.light) {
    SCOPED_TRACE(name);
    float lo = values[0], hi = values[0];
    int outFrames = 0;
    for (float v : values) {
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      if (v == 0) ++outFrames;
    }
    if (!a.glow.count(name)) {
      EXPECT_EQ(lo, hi) << "a steady lamp changed";
      continue;
    }
    ++flickering;
    EXPECT_GT(hi, 0.0f);
    EXPECT_GT(outFrames, 0) << "never went out in 20 s";
    EXPECT_LT(outFrames, frames / 2) << "out most of the time";
    EXPECT_EQ(values.back() == 0, a.glow.at(name).back() == 0) << "the bulb does not follow the light";
  }
  EXPECT_GE(flickering, 3);
  // Another seed: the game draws differently, the lamps do not.
  const Trace b = Record(7, frames);
  EXPECT_EQ(a.light, b.light);
}

}  // namespace
