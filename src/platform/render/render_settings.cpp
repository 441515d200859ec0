#include "platform/render/render_settings.h"

#include <nlohmann/json.hpp>

#include "platform/core/json_text.h"

namespace Platform {

namespace {

using Json = nlohmann::json;

bool ReadColor(const Json& j, const char* key, Color& c, std::string& error) {
  if (!j.contains(key)) return true;
  const Json& a = j[key];
  if (!a.is_array() || a.size() < 3 || a.size() > 4) return error = std::string("\"") + key + "\" must be 3 or 4 numbers", false;
  float f[4] = {0, 0, 0, 1};
  for (size_t i = 0; i < a.size(); ++i) {
    if (!JsonText::ToFloat(a[i], f[i]))
      return error = std::string("\"") + key + "\" must be numbers within float range", false;
  }
  c = Color(f[0], f[1], f[2], f[3]);
  return true;
}

bool ReadFloat(const Json& j, const char* key, float& v, std::string& error) {
  if (!j.contains(key)) return true;
  if (!JsonText::ToFloat(j[key], v))
    return error = std::string("\"") + key + "\" must be a number within float range", false;
  return true;
}

}  // namespace

bool RenderSettings::Parse(const std::string& text, RenderSettings& out, std::string& error) {
  out = RenderSettings{};
  if (text.empty()) return true;
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return error = "render settings must be a JSON object", false;
  static const char* known[] = {"ambient", "skyColor", "fog", "fogColor", "fogStart", "fogEnd", "fogDensity"};
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool ok = false;
    for (const char* k : known) ok = ok || it.key() == k;
    if (!ok) return error = "render settings: unknown field \"" + it.key() + "\"", false;
  }
  if (j.contains("fog")) {
    if (!j["fog"].is_boolean()) return error = "\"fog\" must be true or false", false;
    out.fog = j["fog"].get<bool>();
  }
  if (!ReadColor(j, "ambient", out.ambient, error) || !ReadColor(j, "skyColor", out.skyColor, error) ||
      !ReadColor(j, "fogColor", out.fogColor, error) || !ReadFloat(j, "fogStart", out.fogStart, error) ||
      !ReadFloat(j, "fogEnd", out.fogEnd, error) || !ReadFloat(j, "fogDensity", out.fogDensity, error))
    return false;
  if (out.fogEnd <= out.fogStart) out.fogEnd = out.fogStart + 0.001f;
  return true;
}

}  // namespace Platform
