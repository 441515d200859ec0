// Bitmap: an RGBA8 image in memory (generated textures, sprites, screenshots), or a coverage
// map of one byte a pixel (the font atlas), drawn as white with that alpha. Rows run bottom to
// top, matching screen positions with the origin at the bottom-left.
#pragma once

#include <cstdint>
#include <vector>

namespace Platform {

struct Bitmap {
  int width = 0;
  int height = 0;
  int channels = 4;           // 4: RGBA; 1: coverage (set before Resize)
  std::vector<uint8_t> rgba;  // width * height * channels
  // Bumped by whoever changes the pixels, so uploaded copies know to refresh.
  uint32_t version = 0;

  void Resize(int w, int h) {
    width = w;
    height = h;
    rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(channels), 0);
    ++version;
  }
  uint8_t* Pixel(int x, int y) {
    return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * static_cast<size_t>(channels)];
  }
  const uint8_t* Pixel(int x, int y) const {
    return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * static_cast<size_t>(channels)];
  }
};

}  // namespace Platform
