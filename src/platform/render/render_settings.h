// RenderSettings: a scene's light and air, from its file's "settings": {"render": {...}}:
//   "ambient": [r,g,b], "skyColor": [r,g,b], "fogColor": [r,g,b],
//   "fogStart": m, "fogEnd": m (linear fog, the end beyond the start), "fogDensity": d
//   (exponential-squared fog, used instead of the linear one when above 0), "fog": false to
//   switch it off.
#pragma once

#include <string>

#include "platform/core/fields.h"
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

  void Fields(FieldVisitor& v);

  // The section's JSON text over the defaults (empty text: the defaults). Throws LoadError
  // placed at `file`, "settings.render.<field>".
  static RenderSettings Read(const std::string& json, const std::string& file);
  // The settings as section text, every field, in the format Read reads.
  std::string Write() const;
};

}  // namespace Platform
