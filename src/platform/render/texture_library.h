// TextureLibrary: the project's textures, generated rather than shipped, by name: "white",
// "checker", "wood", "plaster", "tiles", "metal", "rust", "wallpaper", "fabric", "concrete",
// "brick", and the lock displays "display_locked" / "display_unlocked". Each is a kSize
// square RGBA8 Bitmap (sRGB). The GL renderer builds one when a draw first names it and keeps
// only its GL copy (it builds it again when GL starts again).
// Depends on core (Bitmap).
#pragma once

#include <string>
#include <vector>

#include "platform/core/bitmap.h"

namespace Platform {

class TextureLibrary {
 public:
  static constexpr int kSize = 256;

  static const std::vector<std::string>& Names();
  static bool Exists(const std::string& name);
  // Generates into `out`; false for an unknown name.
  static bool Generate(const std::string& name, int size, Bitmap& out);
};

}  // namespace Platform
