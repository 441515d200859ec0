#include "platform/render/material.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/asset_database.h"
#include "platform/core/json_text.h"
#include "platform/render/texture_library.h"

namespace Platform {

namespace {

using Json = nlohmann::json;

bool ReadNumbers(const Json& j, const char* key, size_t minCount, size_t maxCount, float* out, size_t& count,
                 std::string& error) {
  count = 0;
  if (!j.contains(key)) return true;
  const Json& a = j[key];
  if (!a.is_array() || a.size() < minCount || a.size() > maxCount) {
    error = std::string("\"") + key + "\" must be " + std::to_string(minCount) +
            (minCount == maxCount ? "" : " or " + std::to_string(maxCount)) + " numbers";
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    if (!JsonText::ToFloat(a[i], out[i]))
      return error = std::string("\"") + key + "\" must be numbers within float range", false;
  }
  count = a.size();
  return true;
}

bool ReadColor(const Json& j, const char* key, Color& c, std::string& error) {
  float f[4] = {0, 0, 0, 1};
  size_t n = 0;
  if (!ReadNumbers(j, key, 3, 4, f, n, error)) return false;
  if (n) c = Color(f[0], f[1], f[2], n == 4 ? f[3] : 1.0f);
  return true;
}

bool ReadFloat(const Json& j, const char* key, float& v, std::string& error) {
  if (!j.contains(key)) return true;
  if (!JsonText::ToFloat(j[key], v))
    return error = std::string("\"") + key + "\" must be a number within float range", false;
  return true;
}

}  // namespace

bool MaterialLibrary::Parse(const std::string& text, Material& m, std::string& error) {
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return error = "not a JSON object", false;
  static const char* known[] = {"color", "texture", "tiling", "emission", "specular", "smoothness"};
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool ok = false;
    for (const char* k : known) ok = ok || it.key() == k;
    if (!ok) return error = "unknown field \"" + it.key() + "\"", false;
  }
  if (!ReadColor(j, "color", m.color, error) || !ReadColor(j, "emission", m.emission, error) ||
      !ReadFloat(j, "specular", m.specular, error) || !ReadFloat(j, "smoothness", m.smoothness, error))
    return false;
  float t[2];
  size_t n = 0;
  if (!ReadNumbers(j, "tiling", 2, 2, t, n, error)) return false;
  if (n) m.tiling = {t[0], t[1]};
  if (j.contains("texture")) {
    if (!j["texture"].is_string()) return error = "\"texture\" must be a texture name", false;
    m.texture = j["texture"].get<std::string>();
    if (!TextureLibrary::Exists(m.texture)) return error = "\"texture\": no texture named \"" + m.texture + "\"", false;
  }
  return true;
}

const Material* MaterialLibrary::Find(AssetDatabase& assets, const std::string& name, std::string* error) {
  if (const auto* found = assets.Find<Material>(name)) return found;
  auto m = std::make_unique<Material>();
  m->name = name;
  std::vector<std::string> files;
  if (name != "Default") {
    files.push_back(assets.Root() + "/materials/" + name + ".json");
    std::ifstream in(files.front());
    if (!in) {
      if (error) *error = "no material named \"" + name + "\"";
      return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string e;
    if (!Parse(ss.str(), *m, e)) {
      if (error) *error = "materials/" + name + ".json: " + e;
      return nullptr;
    }
  }
  return &assets.Store(name, std::move(m), files);
}

bool MaterialLibrary::Exists(const std::string& name, const std::string& assetsRoot) {
  if (name == "Default") return true;
  std::error_code ec;
  return std::filesystem::is_regular_file(assetsRoot + "/materials/" + name + ".json", ec);
}

}  // namespace Platform
