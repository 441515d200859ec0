// Material: how a surface looks, read from assets/materials/<name>.json:
//   {"color": [r,g,b,a], "texture": "wood", "tiling": [u,v], "emission": [r,g,b],
//    "specular": 0.2, "smoothness": 0.3}
// every field optional. "texture" names a generated texture (TextureLibrary). Materials are
// loaded once per world into its AssetDatabase and shared; a renderer's own overrides never
// change the shared copy. A scene load reads every material it names, so a broken file stops
// the load with its place; dumps list the materials in use with their values.
#pragma once

#include <string>

#include "platform/core/fields.h"
#include "platform/core/math.h"

namespace Platform {

struct Material {
  std::string name;  // the file's name, not a field
  Color color = Color::White();
  std::string texture = "white";
  Vec2 tiling{1, 1};
  Color emission = Color::Black();
  float specular = 0.1f;
  float smoothness = 0.2f;

  void Fields(FieldVisitor& v);
};

class AssetDatabase;

class MaterialLibrary {
 public:
  // Cached, or read from materials/<name>.json; null when there is no such file. Throws
  // LoadError placed in the material's file for a bad one. "Default" always exists (white,
  // untextured).
  static const Material* Load(AssetDatabase& assets, const std::string& name);
  // As Load, but never throws: null with `error` set instead (drawing falls back to Default).
  static const Material* Find(AssetDatabase& assets, const std::string& name, std::string* error = nullptr);
  static bool Exists(const std::string& name, const std::string& assetsRoot);
  // A material from its file's text; `file` places errors. Throws LoadError.
  static Material Read(const std::string& text, const std::string& file);
  // The materials this database holds, as a JSON object's text {"name": {fields}, ...}.
  static std::string WriteLoaded(const AssetDatabase& assets);
};

}  // namespace Platform
