// TextureLibrary: the project's textures, generated rather than shipped, by name: "white",
// "checker", "wood", "plaster", "tiles", "metal", "rust", "wallpaper", "fabric", "concrete",
// "brick", and the lock displays "display_locked" / "display_unlocked". Each is a 256x256
// RGBA8 Bitmap (sRGB), built on first use and kept in the world's AssetDatabase.
// Depends on core (Bitmap).
#pragma once

#include <string>
#include <vector>

#include "platform/core/bitmap.h"

namespace Platform {

class AssetDatabase;

class TextureLibrary {
 public:
  static const std::vector<std::string>& Names();
  static bool Exists(const std::string& name);
  // Null for an unknown name.
  static const Bitmap* Find(AssetDatabase& assets, const std::string& name);
  // Generates into `out`; false for an unknown name.
  static bool Generate(const std::string& name, int size, Bitmap& out);
};

}  // namespace Platform
