// SpriteLibrary: the UI's sprites, drawn by the project itself (nothing is loaded from disk):
// panels, the joystick, the on-screen key icons, logos, the blood overlay, the progress bar.
// Each is generated on first use. Sprites with a border can be nine-sliced by an Image.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/bitmap.h"

namespace Platform {

class FontAtlas;

class SpriteLibrary {
 public:
  explicit SpriteLibrary(const FontAtlas* fonts) : fonts_(fonts) {}

  static bool Exists(const std::string& name);
  static const std::vector<std::string>& Names();
  // Nine-slice border in sprite pixels (0: the sprite stretches whole).
  static int Border(const std::string& name);
  // Size in pixels without drawing it; false for an unknown name.
  static bool Size(const std::string& name, int& width, int& height);

  // Null for an unknown name.
  const Bitmap* Find(const std::string& name) const;

 private:
  const FontAtlas* fonts_;
  mutable std::map<std::string, std::unique_ptr<Bitmap>> cache_;
};

}  // namespace Platform
