// RenderSettings: a scene's light and air, from its file's "settings": {"render": {...}}:
//   "ambient": [r,g,b], "skyColor": [r,g,b], "fogColor": [r,g,b],
//   "fogStart": m, "fogEnd": m (linear fog), "fogDensity": d (exponential-squared fog, used
//   instead of the linear one when above 0), "fog": false to switch it off.
// Depends on core; nlohmann-json in the source only.
#pragma once

#include <string>

#include "platform/core/math.h"

namespace Platform {

struct RenderSettings {
  Color ambient{0.08f, 0.08f, 0.1f, 1};
  Color skyColor{0.02f, 0.02f, 0.03f, 1};
  bool fog = true;
  Color fogColor{0.02f, 0.02f, 0.03f, 1};
  float fogStart = 5.0f;
  float fogEnd = 40.0f;
  float fogDensity = 0.0f;

  // Empty text gives the defaults. False with `error` set on bad JSON or an unknown field.
  static bool Parse(const std::string& json, RenderSettings& out, std::string& error);
};

}  // namespace Platform
