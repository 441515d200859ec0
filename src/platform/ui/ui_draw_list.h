// UiDrawList: what the UI asks the renderer to draw each frame, in screen pixels (origin at the
// bottom-left), back to front. Textures are named: "" is plain white, "font" the glyph atlas,
// anything else a sprite of the UI's sprite library. The renderer owns no UI logic; it uploads
// the named bitmaps (re-uploading when a bitmap's version changes) and draws the batches.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/bitmap.h"
#include "platform/core/math.h"

namespace Platform {

struct UiVertex {
  Vec2 position;  // pixels
  Vec2 uv;        // 0..1, v up
  Color color;
};

struct UiDrawBatch {
  std::string texture;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

struct UiDrawList {
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<UiDrawBatch> batches;
  void Clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
  }
};

// Where the renderer finds the pixels of a named UI texture.
class UiTextureSource {
 public:
  virtual ~UiTextureSource() = default;
  virtual const Bitmap* FindUiTexture(const std::string& name) const = 0;
};

}  // namespace Platform
