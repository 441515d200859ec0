/*
 * One field list serves both directions: Read applies it to a default object, Write to a copy.
 */
#include "platform/render/render_settings.h"

#include "platform/core/scene_file.h"

namespace Platform {

// The range check follows the fields, so a fogStart of 50 alone meets the default fogEnd of 40 and
// is refused. NaN fails it too.
void RenderSettings::Fields(FieldVisitor& v) {
  v("ambient", ambient);
  v("skyColor", skyColor);
  v("fog", fog);
  v("fogColor", fogColor);
  v("fogStart", fogStart);
  v("fogEnd", fogEnd);
  v("fogDensity", fogDensity);
  // The linear fog divides by the distance between the two.
  if (!(fogEnd > fogStart))
    v.Refuse("fogEnd", "must be beyond fogStart (" + FormatShortest(fogStart) + "), found " + FormatShortest(fogEnd));
}

RenderSettings RenderSettings::Read(const std::string& json, const std::string& file) {
  RenderSettings s;
  if (!json.empty()) SceneFile::ReadFields(json, file, "settings.render", [&](FieldVisitor& v) { s.Fields(v); });
  return s;
}

std::string RenderSettings::Write() const {
  RenderSettings copy = *this;
  return SceneFile::WriteFields([&](FieldVisitor& v) { copy.Fields(v); });
}

}  // namespace Platform
