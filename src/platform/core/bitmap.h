// Bitmap: an RGBA8 image in memory (generated textures, sprites, the font atlas, screenshots).
// Rows run bottom to top, matching screen positions with the origin at the bottom-left.
#pragma once

#include <cstdint>
#include <vector>

namespace Platform {

struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4
  // Bumped by whoever changes the pixels, so uploaded copies know to refresh.
  uint32_t version = 0;

  void Resize(int w, int h) {
    width = w;
    height = h;
    rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    ++version;
  }
  uint8_t* Pixel(int x, int y) { return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4]; }
  const uint8_t* Pixel(int x, int y) const {
    return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
  }
};

}  // namespace Platform
