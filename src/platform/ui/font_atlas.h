// FontAtlas: DejaVu Sans (regular and bold) through stb_truetype, with glyphs rasterised on
// first use into one growing coverage bitmap (one byte a pixel) that the renderer uploads as
// the UI texture "font", drawn white with the coverage as alpha. Metrics are in pixels for a given em size.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/core/bitmap.h"

namespace Platform {

class FontAtlas {
 public:
  struct Glyph {
    // Place in the atlas, pixels (rows bottom to top).
    int x = 0, y = 0, w = 0, h = 0;
    // Offsets of the bitmap from the pen at the baseline, pixels, y up.
    float left = 0, bottom = 0;
    float advance = 0;
  };

  FontAtlas();
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  // Loads the two faces from `dir` (DejaVuSans.ttf, DejaVuSans-Bold.ttf). False with a reason.
  bool Load(const std::string& dir, std::string& error);
  bool Ready() const;

  // Layout metrics at `size` pixels per em.
  float Advance(bool bold, float size, uint32_t codepoint) const;
  float Kerning(bool bold, float size, uint32_t a, uint32_t b) const;
  float Ascent(bool bold, float size) const;
  float Descent(bool bold, float size) const;  // negative
  float LineHeight(bool bold, float size) const;

  // The glyph rasterised at `pixelSize` per em (added to the atlas on first use); null when
  // the atlas cannot hold it.
  const Glyph* GetGlyph(bool bold, int pixelSize, uint32_t codepoint);

  // Draws `text` into `target` with its baseline starting at (x, y), pixels, y up (generated
  // sprites use it for logos). Returns the width drawn.
  float DrawText(Bitmap& target, const std::string& text, bool bold, float size, float x, float y,
                 const uint8_t rgb[3]) const;
  float MeasureText(const std::string& text, bool bold, float size) const;

  const Bitmap& Atlas() const { return atlas_; }
  // Starts over when the atlas is full (every glyph is rasterised again on demand).
  void Clear();

  static std::string DefaultDirectory() { return "/usr/share/fonts/truetype/dejavu"; }

 private:
  struct Face;
  bool Pack(int w, int h, int& x, int& y);
  const Face* FaceOf(bool bold) const;

  std::unique_ptr<Face> regular_, bold_;
  Bitmap atlas_;
  std::unordered_map<uint64_t, Glyph> glyphs_;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
};

}  // namespace Platform
