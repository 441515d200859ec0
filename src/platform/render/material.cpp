/*
 * Turns a material's JSON text into a Material and keeps one copy per name in the AssetDatabase.
 * Load looks in the cache before it reads and stores, and Find wraps Load to turn a thrown
 * LoadError into null plus a message. Reading and writing both run through Material::Fields, so a
 * field added there is parsed and dumped alike.
 */
#include "platform/render/material.h"

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/core/asset_database.h"
#include "platform/core/json_text.h"
#include "platform/core/load_error.h"
#include "platform/core/scene_file.h"
#include "platform/render/texture_library.h"

namespace Platform {

void Material::Fields(FieldVisitor& v) {
  v("color", color);
  v.VisitAssetName("texture", texture, AssetKind::Texture);
  v("tiling", tiling);
  v("emission", emission);
  v("specular", specular);
  v("smoothness", smoothness);
  // Read on its own, outside a scene, the loader has no asset check to run: this is it.
  if (!TextureLibrary::Exists(texture)) v.Refuse("texture", "no texture named \"" + texture + "\"");
}

Material MaterialLibrary::Read(const std::string& text, const std::string& file) {
  Material m;
  SceneFile::ReadFields(text, file, "Material", [&](FieldVisitor& v) { m.Fields(v); });
  return m;
}

// Nothing is stored when the file is absent or Read throws, so the next call for that name tries
// the disk again.
const Material* MaterialLibrary::Load(AssetDatabase& assets, const std::string& name) {
  if (const auto* found = assets.Find<Material>(name)) return found;
  auto m = std::make_unique<Material>();
  std::vector<std::string> files;
  if (name != "Default") {
    const std::string path = assets.Root() + "/materials/" + name + ".json";
    auto text = JsonText::ReadFile(path);
    if (!text) return nullptr;
    *m = Read(*text, path);
    files.push_back(path);
  }
  // Set after the read, because assigning the result of Read replaces the whole struct, name
  // included.
  m->name = name;
  return &assets.Store(name, std::move(m), files);
}

const Material* MaterialLibrary::Find(AssetDatabase& assets, const std::string& name, std::string* error) {
  try {
    if (const Material* m = Load(assets, name)) return m;
    if (error) *error = "no material named \"" + name + "\"";
  } catch (const LoadError& e) {
    if (error) *error = e.what();
  }
  return nullptr;
}

// Looks only for the file and does not parse it, so a malformed material still counts as existing.
bool MaterialLibrary::Exists(const std::string& name, const std::string& assetsRoot) {
  if (name == "Default") return true;
  std::error_code ec;
  return std::filesystem::is_regular_file(assetsRoot + "/materials/" + name + ".json", ec);
}

std::string MaterialLibrary::WriteLoaded(const AssetDatabase& assets) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [name, m] : assets.All<Material>()) {
    // Fields is not const, as it also serves reading, so the shared material is copied first.
    Material copy = *m;
    out[name] = nlohmann::json::parse(SceneFile::WriteFields([&](FieldVisitor& v) { copy.Fields(v); }));
  }
  return out.dump();
}

}  // namespace Platform
