/*
 * Turns two font faces into metrics, text drawn straight into a bitmap, and glyphs cached in a
 * growing atlas. Load must succeed before glyphs are available; until then the metrics fall back
 * to rough values and GetGlyph returns null. Metrics are cached per face in font units and scaled
 * on request, so one entry serves every size. GetGlyph rasterises a glyph on first use, and Pack
 * finds its place on the current shelf or enlarges the atlas.
 */
#include "platform/ui/font_atlas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// Private to this file: the render module may bring its own copy of stb.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace Platform {

namespace {
constexpr int kStartSize = 512;
constexpr int kMaxSize = 2048;
// Empty texels after each glyph, so that filtered sampling does not pick up its neighbour.
constexpr int kPad = 1;
}  // namespace

// Owns the mapping and the parsed font info, which points into that mapping; the two must live
// equally long, and copying is disabled so the memory is unmapped once.
struct FontAtlas::Face {
  // The font file mapped, not read: only the tables and glyphs in use become resident (a
  // copy was 1.5 MB for the two faces).
  const unsigned char* data = nullptr;
  size_t bytes = 0;
  Face() = default;
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;
  ~Face() {
    if (data) munmap(const_cast<unsigned char*>(data), bytes);
  }
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;
  float emScale = 0;  // font units to pixels at 1 pixel per em
  // Looking glyphs up in the font's tables is slow; text is laid out every frame.
  mutable std::unordered_map<uint32_t, int> advances;
  // The caches are filled from const methods without a lock, so a face must not be measured from
  // two threads at once.
  mutable std::unordered_map<uint64_t, int> kerns;
  float Scale(float size) const { return emScale * size; }
  int AdvanceUnits(uint32_t cp) const {
    auto it = advances.find(cp);
    if (it != advances.end()) return it->second;
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&info, static_cast<int>(cp), &adv, &lsb);
    advances.emplace(cp, adv);
    return adv;
  }
  int KernUnits(uint32_t a, uint32_t b) const {
    // The first character takes the high half, so the pairs (A, V) and (V, A) have separate
    // entries.
    uint64_t key = (static_cast<uint64_t>(a) << 32) | b;
    auto it = kerns.find(key);
    if (it != kerns.end()) return it->second;
    int k = stbtt_GetCodepointKernAdvance(&info, static_cast<int>(a), static_cast<int>(b));
    kerns.emplace(key, k);
    return k;
  }
};

FontAtlas::FontAtlas() {
  // Coverage alone: a quarter of the memory of white pixels with an alpha, here and in GL.
  atlas_.channels = 1;
  atlas_.Resize(kStartSize, kStartSize);
}
FontAtlas::~FontAtlas() = default;

// Loads the regular face, then the bold one, stopping at the first failure with the reason in
// error. A face is stored only after it has parsed fully.
bool FontAtlas::Load(const std::string& dir, std::string& error) {
  auto load = [&](const std::string& file, std::unique_ptr<Face>& face) {
    std::string path = dir + "/" + file;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) {
      if (fd >= 0) close(fd);
      error = path + ": cannot be read (install fonts-dejavu-core)";
      return false;
    }
    auto fc = std::make_unique<Face>();
    // An empty file cannot be mapped; data then stays null and the checks below reject it.
    if (st.st_size > 0) {
      void* m = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (m != MAP_FAILED) {
        fc->data = static_cast<const unsigned char*>(m);
        fc->bytes = static_cast<size_t>(st.st_size);
      }
    }
    // The mapping stays valid after its descriptor is closed.
    close(fd);
    // stb trusts the file: a start or a table directory past the end would be read anyway.
    const auto fits = [&fc](long at, long length) {
      return at >= 0 && length >= 0 && static_cast<size_t>(at) + static_cast<size_t>(length) <= fc->bytes;
    };
    // Finding the first font in a collection reads up to byte 15, hence the minimum of 16.
    const long start = fc->data && fc->bytes >= 16 ? stbtt_GetFontOffsetForIndex(fc->data, 0) : -1;
    // The table count is a big-endian 16-bit number 4 bytes into a 12-byte header, and each
    // directory entry takes 16 bytes: 20 tables need 12 + 320 = 332 bytes from start.
    const long tables = fits(start, 12) ? (fc->data[start + 4] << 8 | fc->data[start + 5]) : 0;
    if (!fits(start, 12 + 16 * tables) || !stbtt_InitFont(&fc->info, fc->data, static_cast<int>(start))) {
      error = path + ": not a TrueType font";
      return false;
    }
    stbtt_GetFontVMetrics(&fc->info, &fc->ascent, &fc->descent, &fc->lineGap);
    fc->emScale = stbtt_ScaleForMappingEmToPixels(&fc->info, 1.0f);
    face = std::move(fc);
    return true;
  };
  return load("DejaVuSans.ttf", regular_) && load("DejaVuSans-Bold.ttf", bold_);
}

// False after a partial load, when only the regular face was stored.
bool FontAtlas::Ready() const { return regular_ && bold_; }

const FontAtlas::Face* FontAtlas::FaceOf(bool bold) const { return bold ? bold_.get() : regular_.get(); }

float FontAtlas::Advance(bool bold, float size, uint32_t cp) const {
  const Face* f = FaceOf(bold);
  if (!f) return 0;
  return f->AdvanceUnits(cp) * f->Scale(size);
}

float FontAtlas::Kerning(bool bold, float size, uint32_t a, uint32_t b) const {
  const Face* f = FaceOf(bold);
  if (!f) return 0;
  return f->KernUnits(a, b) * f->Scale(size);
}

float FontAtlas::Ascent(bool bold, float size) const {
  const Face* f = FaceOf(bold);
  return f ? f->ascent * f->Scale(size) : size * 0.8f;
}

float FontAtlas::Descent(bool bold, float size) const {
  const Face* f = FaceOf(bold);
  return f ? f->descent * f->Scale(size) : -size * 0.2f;
}

// Descent is negative below the baseline, so subtracting it adds to the height.
float FontAtlas::LineHeight(bool bold, float size) const {
  const Face* f = FaceOf(bold);
  return f ? (f->ascent - f->descent + f->lineGap) * f->Scale(size) : size * 1.2f;
}

// Takes each byte as one code point and sums advances plus the kerning between neighbours, as
// DrawText does, so both give the same width.
float FontAtlas::MeasureText(const std::string& text, bool bold, float size) const {
  float w = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    w += Advance(bold, size, static_cast<unsigned char>(text[i]));
    if (i + 1 < text.size())
      w += Kerning(bold, size, static_cast<unsigned char>(text[i]), static_cast<unsigned char>(text[i + 1]));
  }
  return w;
}

// Blends the text into a four-channel target with y pointing up and the baseline at y, and returns
// the width advanced. Parts outside the target are skipped, but the pen still moves over them.
float FontAtlas::DrawText(Bitmap& target, const std::string& text, bool bold, float size, float x, float y,
                          const uint8_t rgb[3]) const {
  const Face* f = FaceOf(bold);
  if (!f) return 0;
  float scale = f->Scale(size);
  float pen = x;
  std::vector<unsigned char> cover;
  for (size_t i = 0; i < text.size(); ++i) {
    int cp = static_cast<unsigned char>(text[i]);
    int x0, y0, x1, y1;
    stbtt_GetCodepointBitmapBox(&f->info, cp, scale, scale, &x0, &y0, &x1, &y1);
    int w = x1 - x0, h = y1 - y0;
    if (w > 0 && h > 0) {
      cover.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
      stbtt_MakeCodepointBitmap(&f->info, cover.data(), w, h, w, scale, scale, cp);
      // Only the drawing position is rounded; pen keeps its fraction, so rounding errors do not
      // add up along the line.
      int ox = static_cast<int>(std::lround(pen)) + x0;
      int oy = static_cast<int>(std::lround(y)) - y1;  // bottom row of the glyph, y up
      for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
          // Coverage rows run top down and the target bottom up, so row 0 lands h - 1 rows above
          // oy.
          int px = ox + c, py = oy + (h - 1 - r);
          if (px < 0 || py < 0 || px >= target.width || py >= target.height) continue;
          float a = cover[static_cast<size_t>(r * w + c)] / 255.0f;
          uint8_t* p = target.Pixel(px, py);
          float da = p[3] / 255.0f;
          // Source-over blending with colour not premultiplied: coverage 0.5 over alpha 0.5 gives
          // 0.75, and the new colour weighs 0.5 / 0.75, two thirds. Dividing by oa keeps edges
          // over a transparent target from darkening.
          float oa = a + da * (1 - a);
          for (int k = 0; k < 3; ++k) {
            float v = oa > 0 ? (rgb[k] * a + p[k] * da * (1 - a)) / oa : 0;
            p[k] = static_cast<uint8_t>(std::lround(std::min(255.0f, v)));
          }
          p[3] = static_cast<uint8_t>(std::lround(oa * 255));
        }
    }
    pen += Advance(bold, size, static_cast<uint32_t>(cp));
    if (i + 1 < text.size()) pen += Kerning(bold, size, static_cast<uint32_t>(cp), static_cast<unsigned char>(text[i + 1]));
  }
  // Tells holders of a copy or upload that the pixels changed.
  ++target.version;
  return pen - x;
}

void FontAtlas::Clear() {
  glyphs_.clear();
  atlas_.Resize(atlas_.width, atlas_.height);
  shelfX_ = shelfY_ = shelfH_ = 0;
}

// Fills shelves from left to right, each as high as its tallest glyph. Loops until the glyph fits,
// doubling both sides from 512 up to 2048, and returns false when there is no room at the largest
// size.
bool FontAtlas::Pack(int w, int h, int& x, int& y) {
  for (;;) {
    // The row is full, so a new shelf starts above the tallest glyph of this one.
    if (shelfX_ + w + kPad > atlas_.width) {
      shelfY_ += shelfH_ + kPad;
      shelfX_ = 0;
      shelfH_ = 0;
    }
    if (w + kPad <= atlas_.width && shelfY_ + h + kPad <= atlas_.height) break;
    if (atlas_.width >= kMaxSize) return false;
    // Grow: the old pixels keep their place, so glyph positions stay valid.
    Bitmap bigger;
    bigger.channels = atlas_.channels;
    bigger.Resize(atlas_.width * 2, atlas_.height * 2);
    for (int row = 0; row < atlas_.height; ++row)
      std::copy(atlas_.Pixel(0, row), atlas_.Pixel(0, row) + atlas_.width * atlas_.channels, bigger.Pixel(0, row));
    // Continues the old count, since a fresh bitmap's own version could look unchanged to a holder
    // of the previous one.
    bigger.version = atlas_.version + 1;
    atlas_ = std::move(bigger);
  }
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + kPad;
  shelfH_ = std::max(shelfH_, h);
  return true;
}

const FontAtlas::Glyph* FontAtlas::GetGlyph(bool bold, int pixelSize, uint32_t cp) {
  const Face* f = FaceOf(bold);
  if (!f) return nullptr;
  // Bit 0 is the weight, bits 1 to 16 the size and the rest the code point: a bold 65 at 24 pixels
  // gives 65 * 131072 + 48 + 1 = 8519729.
  uint64_t key = (static_cast<uint64_t>(cp) << 17) | (static_cast<uint64_t>(pixelSize & 0xffff) << 1) | (bold ? 1u : 0u);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
  float scale = f->Scale(static_cast<float>(pixelSize));
  int x0, y0, x1, y1;
  stbtt_GetCodepointBitmapBox(&f->info, static_cast<int>(cp), scale, scale, &x0, &y0, &x1, &y1);
  Glyph g;
  g.w = x1 - x0;
  g.h = y1 - y0;
  g.left = static_cast<float>(x0);
  // The box is measured with y down from the baseline, so a descender reaching y1 = 5 has its
  // bottom at -5.
  g.bottom = static_cast<float>(-y1);
  g.advance = Advance(bold, static_cast<float>(pixelSize), cp);
  // A glyph without pixels, such as a space, takes no atlas room but is still cached for its
  // advance.
  if (g.w > 0 && g.h > 0) {
    // A glyph that finds no room is not cached, so a later call tries again.
    if (!Pack(g.w, g.h, g.x, g.y)) return nullptr;
    std::vector<unsigned char> cover(static_cast<size_t>(g.w) * static_cast<size_t>(g.h));
    stbtt_MakeCodepointBitmap(&f->info, cover.data(), g.w, g.h, g.w, scale, scale, static_cast<int>(cp));
    // stb writes rows top down; the atlas runs bottom up.
    for (int r = 0; r < g.h; ++r)
      for (int c = 0; c < g.w; ++c) {
        *atlas_.Pixel(g.x + c, g.y + (g.h - 1 - r)) =
            cover[static_cast<size_t>(r) * static_cast<size_t>(g.w) + static_cast<size_t>(c)];
      }
    ++atlas_.version;
  }
  return &glyphs_.emplace(key, g).first->second;
}

}  // namespace Platform
