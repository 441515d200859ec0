// Material: how a surface looks, read from assets/materials/<name>.json:
//   {"color": [r,g,b,a], "texture": "wood", "tiling": [u,v], "emission": [r,g,b],
//    "specular": 0.2, "smoothness": 0.3}
// every field optional. "texture" names a generated texture (TextureLibrary). Materials are
// loaded once per world into its AssetDatabase and shared; a renderer's own overrides never
// change the shared copy.
// Depends on core; nlohmann-json in the source only.
#pragma once

#include <string>

#include "platform/core/math.h"

namespace Platform {

struct Material {
  std::string name;
  Color color = Color::White();
  std::string texture = "white";
  Vec2 tiling{1, 1};
  Color emission = Color::Black();
  float specular = 0.1f;
  float smoothness = 0.2f;
};

class AssetDatabase;

class MaterialLibrary {
 public:
  // "Default" always exists (white, untextured).
  static const Material* Find(AssetDatabase& assets, const std::string& name, std::string* error = nullptr);
  static bool Exists(const std::string& name, const std::string& assetsRoot);
  static bool Parse(const std::string& text, Material& out, std::string& error);
};

}  // namespace Platform
