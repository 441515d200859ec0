/*
 * Draws the UI's built-in sprites in code and keeps the finished bitmaps. SpriteLibrary::Find()
 * looks a name up in kSprites, sizes a bitmap from that row, has Draw() paint it on first use and
 * caches it. Draw() builds pictures from distance functions that Paint() turns into antialiased,
 * blended pixels, layer over layer, so the order of calls decides what covers what. Scattered
 * details come from seeded generators, lettering from FontAtlas or a separate display face. Fonts
 * must be ready before the first Find() of a logo, because a cached bitmap is returned as it is.
 */
#include "platform/ui/sprite_library.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/font_atlas.h"

// A private copy for the title's display face; the font atlas keeps its own.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace Platform {

namespace {

// Size and nine-slice border are in pixels; a border of 0 means the sprite has none.
struct SpriteInfo {
  const char* name;
  int width, height, border;
};

// Each name needs a matching branch in Draw(). Many of those branches use fixed pixel coordinates,
// so changing a size here means redrawing the shape there.
constexpr SpriteInfo kSprites[] = {
    {"white", 4, 4, 0},           {"circle", 128, 128, 0},        {"rounded_panel", 64, 64, 20},
    {"joystick_base", 256, 256, 0}, {"joystick_knob", 128, 128, 0}, {"icon_hand", 128, 128, 0},
    {"icon_drop", 128, 128, 0},   {"icon_unlock", 128, 128, 0},   {"icon_crouch", 128, 128, 0},
    {"icon_stand", 128, 128, 0},  {"icon_fire", 128, 128, 0},     {"icon_settings", 128, 128, 0},
    {"icon_back", 128, 128, 0},   {"icon_home", 128, 128, 0},     {"logo_company", 512, 256, 0},
    {"logo_game", 512, 256, 0},   {"blood_overlay", 512, 512, 0}, {"progress_bar", 256, 32, 15},
    {"title_display", 1024, 192, 0}, {"menu_backdrop", 1280, 720, 0}, {"button_frame", 64, 64, 20},
    {"button_frame_pressed", 64, 64, 20},
};

// The result points into the static table and stays valid for the whole run.
const SpriteInfo* Info(const std::string& name) {
  for (const SpriteInfo& s : kSprites)
    if (name == s.name) return &s;
  return nullptr;
}

// Signed distances in pixels (negative inside); shapes combine with min (union) and
// max(a, -b) (cut out).
float Circle(Vec2 p, Vec2 c, float r) { return (p - c).Length() - r; }
// `half` is the outer half size, rounding included: the box is shrunk by `radius` and the distance
// grown back by it. With radius 0 and half {10, 10}, a point 13 right and 14 up of the centre has
// d = {3, 4} and distance 5; the centre itself gives -10.
float Box(Vec2 p, Vec2 c, Vec2 half, float radius) {
  Vec2 d{std::fabs(p.x - c.x) - half.x + radius, std::fabs(p.y - c.y) - half.y + radius};
  Vec2 out{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
  return out.Length() + std::min(std::max(d.x, d.y), 0.0f) - radius;
}
// A capsule: h is the place along a-b nearest to p, clamped so that both ends are round. The ends
// a and b must differ, or the division is 0 / 0.
float Segment(Vec2 p, Vec2 a, Vec2 b, float r) {
  Vec2 pa = p - a, ba = b - a;
  float h = Clamp01((pa.x * ba.x + pa.y * ba.y) / (ba.x * ba.x + ba.y * ba.y));
  return (pa - ba * h).Length() - r;
}
float Triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  // Distance to a convex polygon: max over edges of the outward signed distance (exact
  // inside, close enough outside for one pixel of antialiasing).
  Vec2 v[3] = {a, b, c};
  // The sign of the cross product tells the winding, and s flips the normals to point outward, so
  // corners may be given in either order. They must not coincide, since each edge is divided by
  // its length.
  float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  float s = cross > 0 ? 1.0f : -1.0f;
  float d = -1e9f;
  for (int i = 0; i < 3; ++i) {
    Vec2 e = v[(i + 1) % 3] - v[i];
    Vec2 n{e.y * s, -e.x * s};
    float len = n.Length();
    d = std::max(d, ((p.x - v[i].x) * n.x + (p.y - v[i].y) * n.y) / len);
  }
  return d;
}
Vec2 Rotate(Vec2 p, Vec2 c, float degrees) {
  float a = degrees * kDeg2Rad, cs = std::cos(a), sn = std::sin(a);
  Vec2 d = p - c;
  // Positive degrees turn counter-clockwise with y up.
  return {c.x + d.x * cs - d.y * sn, c.y + d.x * sn + d.y * cs};
}

// Only pixels within `reach` of `centre` are visited (the shape must fit inside); a negative
// reach visits the whole bitmap.
void Paint(Bitmap& b, const std::function<float(Vec2)>& sdf, Color color, Vec2 centre = {}, float reach = -1) {
  // Inclusive pixel bounds. With a reach they are padded by a pixel for the soft edge and clipped
  // to the bitmap, so a shape wholly outside gives an empty loop.
  int x0 = 0, y0 = 0, x1 = b.width - 1, y1 = b.height - 1;
  if (reach >= 0) {
    x0 = std::max(x0, static_cast<int>(centre.x - reach) - 1);
    y0 = std::max(y0, static_cast<int>(centre.y - reach) - 1);
    x1 = std::min(x1, static_cast<int>(centre.x + reach) + 1);
    y1 = std::min(y1, static_cast<int>(centre.y + reach) + 1);
  }
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      // Sampled at the pixel's centre, hence the half.
      float d = sdf({x + 0.5f, y + 0.5f});
      // Distance becomes coverage over one pixel: -0.5 or less is full, 0 is half, 0.5 or more is
      // none.
      float a = Clamp01(0.5f - d) * color.a;
      if (a <= 0) continue;
      uint8_t* p = b.Pixel(x, y);
      float da = p[3] / 255.0f;
      // Source-over blending with colour not premultiplied by alpha. Half coverage on a clear
      // pixel gives alpha 0.5 and the pure colour; on an opaque one it gives alpha 1 and an even
      // mix. The skip above keeps oa over 0 for the division.
      float oa = a + da * (1 - a);
      float src[3] = {color.r, color.g, color.b};
      for (int k = 0; k < 3; ++k) {
        float v = (src[k] * a + p[k] / 255.0f * da * (1 - a)) / oa;
        p[k] = static_cast<uint8_t>(std::lround(Clamp01(v) * 255));
      }
      p[3] = static_cast<uint8_t>(std::lround(oa * 255));
    }
}

// A fixed little generator so every run draws the same splatter.
struct Lcg {
  uint32_t s;
  float Next() {
    // Unsigned overflow wraps, which is the modulus of 2^32 this generator relies on. Each call
    // moves the sequence, so adding or reordering calls in a drawing changes everything random
    // after it.
    s = s * 1664525u + 1013904223u;
    // Drops the weaker low bits and keeps 24, which a float holds exactly, so the result is at
    // least 0 and always below 1.
    return (s >> 8) / 16777216.0f;
  }
};

// Blood on the lens: a dark vignette, splashes with ragged edges and flung droplets near the
// edges, and drips with a bead at their tip running down from the top. The middle stays clear
// enough to see what caught you.
void DrawBlood(Bitmap& b) {
  const float w = static_cast<float>(b.width), h = static_cast<float>(b.height);
  const Vec2 c{w / 2, h / 2};
  Lcg rng{1234};
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      // Scaled so that each side of the bitmap lies at distance 1 from the centre.
      Vec2 q{(x + 0.5f - c.x) / (w / 2), (y + 0.5f - c.y) / (h / 2)};
      // Clear up to 0.6 of the way out, then rising: at the middle of a side edge is 0.4 * 1.5 =
      // 0.6 and alpha 0.36 * 0.95, about 0.34.
      float edge = Clamp01((q.Length() - 0.6f) * 1.5f);
      uint8_t* px = b.Pixel(x, y);
      // Stored outright, not blended, so the vignette has to come before the splashes.
      px[0] = static_cast<uint8_t>((0.22f + 0.1f * (1 - edge)) * 255);
      px[1] = 0;
      px[2] = 3;
      px[3] = static_cast<uint8_t>(Clamp01(edge * edge * 0.95f) * 255);
    }
  const Color deep(0.3f, 0.0f, 0.01f, 0.96f), fresh(0.52f, 0.02f, 0.03f, 0.93f), wet(0.68f, 0.08f, 0.08f, 0.55f);
  for (int i = 0; i < 16; ++i) {
    // Splash centres lie 0.72 to 1.07 half-sizes out, which is 184 to 274 pixels on a 512 bitmap,
    // so some fall just outside and show in part.
    float a = rng.Next() * 2 * kPi, dist = 0.72f + rng.Next() * 0.35f;
    Vec2 at{c.x + std::cos(a) * dist * w / 2, c.y + std::sin(a) * dist * h / 2};
    float r = 14 + rng.Next() * 34, p1 = rng.Next() * 6.28f, p2 = rng.Next() * 6.28f;
    // Both layers share the phases p1 and p2, so the wet core repeats the ragged outline at a
    // smaller scale.
    auto splash = [&](float scale) {
      return [=](Vec2 p) {
        Vec2 d = p - at;
        float ang = std::atan2(d.y, d.x);
        return d.Length() - r * scale * (1 + 0.22f * std::sin(5 * ang + p1) + 0.12f * std::sin(11 * ang + p2));
      };
    };
    // The ragged edge reaches at most 1.34 r out.
    Paint(b, splash(1.0f), i % 3 ? deep : fresh, at, r * 1.4f);
    // The core reaches at most 0.45 * 1.34 r, about 0.6 r, so a reach of r holds it.
    Paint(b, splash(0.45f), wet, at, r);
    // Droplets flung away from the splash, smaller the further they fly.
    for (int k = 0; k < 7; ++k) {
      // Droplets start at 1.4 r, just beyond the furthest ragged edge.
      float da = rng.Next() * 2 * kPi, dd = r * (1.4f + rng.Next() * 1.8f), dr = 1.5f + rng.Next() * 5 * r / 48;
      Vec2 dp{at.x + std::cos(da) * dd, at.y + std::sin(da) * dd};
      Paint(b, [=](Vec2 p) { return Circle(p, dp, dr); }, fresh, dp, dr + 1);
    }
  }
  for (int i = 0; i < 11; ++i) {
    float x = 16 + rng.Next() * (w - 32), len = 30 + rng.Next() * 150, width = 2 + rng.Next() * 3.5f;
    const Vec2 mid{x, h - len / 2};
    // The capsule starts 4 pixels above the top so that the drip runs in from the edge; the extra
    // 5 in the reach covers that overshoot.
    Paint(b, [=](Vec2 p) { return Segment(p, {x, h + 4}, {x, h - len}, width); }, deep, mid, len / 2 + width + 5);
    const Vec2 bead{x, h - len - width * 0.4f};
    Paint(b, [=](Vec2 p) { return Circle(p, bead, width * 1.6f); }, deep, bead, width * 1.6f + 1);
  }
}


// The display face of the title: DejaVu Serif Condensed Bold (fonts-dejavu-extra), else the
// plain serif bold of fonts-dejavu-core. Empty when neither can be read.
std::vector<unsigned char> ReadDisplayFace() {
  for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSerifCondensed-Bold.ttf",
                           "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"}) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) continue;
    std::vector<unsigned char> data;
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    std::fclose(f);
    // An empty file counts as unreadable, and the next path is tried.
    if (!data.empty()) return data;
  }
  return {};
}

// Coverage of `text` in the display face, `size` pixels per em, centred in a w x h mask with its
// baseline at `baseline` (y up). False without the face.
bool DisplayMask(const std::string& text, float size, int w, int h, float baseline, std::vector<float>& mask) {
  // Read once, on the first call, and kept: a failed read is remembered too. The bytes must
  // outlive `info`, which points into them.
  static const std::vector<unsigned char> face = ReadDisplayFace();
  if (face.empty()) return false;
  stbtt_fontinfo info{};
  if (!stbtt_InitFont(&info, face.data(), stbtt_GetFontOffsetForIndex(face.data(), 0))) return false;
  // This scale makes the face's height from ascent to descent equal to `size`.
  const float scale = stbtt_ScaleForPixelHeight(&info, size);
  float width = 0;
  // A first pass measures the line so that it can be centred. It must add the same advances and
  // kerning as the drawing pass below. Each char is passed as a code point, so the text has to be
  // ASCII.
  for (size_t i = 0; i < text.size(); ++i) {
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&info, text[i], &adv, &lsb);
    width += adv * scale;
    if (i + 1 < text.size()) width += stbtt_GetCodepointKernAdvance(&info, text[i], text[i + 1]) * scale;
  }
  mask.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0.0f);
  float pen = (w - width) / 2;
  for (size_t i = 0; i < text.size(); ++i) {
    int gw = 0, gh = 0, xoff = 0, yoff = 0;
    unsigned char* g = stbtt_GetCodepointBitmap(&info, scale, scale, text[i], &gw, &gh, &xoff, &yoff);
    // A space has no outline: its width and height are 0 and nothing is copied.
    for (int gy = 0; gy < gh; ++gy)
      for (int gx = 0; gx < gw; ++gx) {
        // The pen keeps its fraction and is cut to whole pixels here, so rounding does not add up
        // along the line.
        int x = static_cast<int>(pen) + xoff + gx;
        // With baseline 52 and yoff -30, the glyph's top row lands on row 82.
        int y = static_cast<int>(baseline) - (yoff + gy);  // glyph rows run down, ours up
        if (x < 0 || y < 0 || x >= w || y >= h) continue;
        float& m = mask[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
        // Neighbouring glyph boxes can overlap after kerning; the maximum stops an empty corner
        // from erasing the letter before it.
        m = std::max(m, g[gy * gw + gx] / 255.0f);
      }
    stbtt_FreeBitmap(g, nullptr);
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&info, text[i], &adv, &lsb);
    pen += adv * scale;
    if (i + 1 < text.size()) pen += stbtt_GetCodepointKernAdvance(&info, text[i], text[i + 1]) * scale;
  }
  return true;
}

// The same blending as in Paint(), with the strength given by `a` alone; c.a is not read.
void Blend(uint8_t* p, Color c, float a) {
  if (a <= 0) return;
  float da = p[3] / 255.0f, oa = a + da * (1 - a);
  float src[3] = {c.r, c.g, c.b};
  for (int k = 0; k < 3; ++k)
    p[k] = static_cast<uint8_t>(std::lround(Clamp01((src[k] * a + p[k] / 255.0f * da * (1 - a)) / oa) * 255));
  p[3] = static_cast<uint8_t>(std::lround(oa * 255));
}

// The menu's title: bone-white letters going blood red towards their feet, a soft dark halo so
// they read over the sky, and drips running from the bottoms of the letters.
void DrawTitle(Bitmap& b) {
  const int w = b.width, h = b.height;
  std::vector<float> mask;
  // Without the face the bitmap is left as it came, with no title on it.
  if (!DisplayMask("HOUSE ESCAPE", 150, w, h, 52, mask)) return;
  // Reads outside the mask give 0, so the halo and drip code can sample past the edges.
  auto at = [&](int x, int y) {
    return x < 0 || y < 0 || x >= w || y >= h ? 0.0f : mask[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
  };
  // Halo: the mask spread by a few pixels.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float m = 0;
      // Samples at 2, 6 and 10 pixels in four directions and keeps the strongest. The halo is a
      // pass of its own so that the letters then cover it.
      for (int d = 2; d <= 10; d += 4)
        m = std::max({m, at(x - d, y + d / 2), at(x + d, y - d / 2), at(x, y - d), at(x, y + d)});
      Blend(b.Pixel(x, y), Color(0, 0, 0, 1), m * 0.55f);
    }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float m = at(x, y);
      if (m <= 0) continue;
      float t = Clamp01((y - 40.0f) / 110.0f);  // 0 at the feet, 1 at the top
      // Squaring t holds the green and blue back, so the red climbs further up: halfway, green is
      // 0.03 + 0.83 * 0.25, about 0.24, against 0.86 at the top.
      Color c(0.55f + 0.38f * t, 0.03f + 0.83f * t * t, 0.03f + 0.76f * t * t, 1);
      Blend(b.Pixel(x, y), c, m);
    }
  // Drips from the bottoms of letters.
  Lcg rng{31};
  for (int i = 0; i < 26; ++i) {
    int x = 60 + static_cast<int>(rng.Next() * (w - 120));
    // One row above the baseline of 52 given to DisplayMask(), where the feet of the letters are.
    int y = 53;
    // A drip needs nearly solid ink to hang from. A rejected spot draws no length or radius, so
    // the later drips depend on the face's shapes.
    if (at(x, y) < 0.9f) continue;
    float len = 10 + rng.Next() * 38, r = 2.2f + rng.Next() * 2.0f;
    Vec2 top{x + 0.5f, static_cast<float>(y)}, end{x + 0.5f, y - len};
    Paint(b, [=](Vec2 p) { return std::min(Segment(p, top, end, r), Circle(p, end, r * 1.5f)); },
          Color(0.5f, 0.02f, 0.03f, 1), Vec2{top.x, y - len / 2}, len + 8);
  }
}

// The house at night behind the menu: a moonlit sky over a black hill, the house on it with
// two windows lit, a picket fence, bare trees and ground fog.
void DrawBackdrop(Bitmap& b) {
  const float w = static_cast<float>(b.width), h = static_cast<float>(b.height);
  // Fixed positions in this function are pixels of the 1280 x 720 size in kSprites, y up. The
  // scene is painted from back to front.
  const Vec2 moon{1070, 480};
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      float t = y / h;
      Vec2 p{x + 0.5f, y + 0.5f};
      // The glow falls to about 0.37 of its strength 170 pixels from the moon's centre.
      float glow = std::exp(-(p - moon).Length() / 170.0f);
      uint8_t* px = b.Pixel(x, y);
      float r = 0.015f + 0.05f * (1 - t) + 0.25f * glow, g = 0.02f + 0.06f * (1 - t) + 0.27f * glow,
            bl = 0.05f + 0.11f * (1 - t) + 0.33f * glow;
      // The sky is stored outright with full alpha, which gives the later layers an opaque base to
      // blend on.
      px[0] = static_cast<uint8_t>(Clamp01(r) * 255);
      px[1] = static_cast<uint8_t>(Clamp01(g) * 255);
      px[2] = static_cast<uint8_t>(Clamp01(bl) * 255);
      px[3] = 255;
    }
  Lcg rng{99};
  for (int i = 0; i < 160; ++i) {
    // Stars are placed from row 260 up; the moon, clouds, hill and house painted later cover those
    // behind them.
    Vec2 s{rng.Next() * w, 260 + rng.Next() * (h - 260)};
    float r = 0.6f + rng.Next() * 1.1f, a = 0.3f + rng.Next() * 0.6f;
    Paint(b, [=](Vec2 p) { return Circle(p, s, r); }, Color(0.85f, 0.88f, 1.0f, a), s, r + 2);
  }
  Paint(b, [&](Vec2 p) { return Circle(p, moon, 46); }, Color(0.93f, 0.92f, 0.84f, 1), moon, 50);
  // Cutting a smaller disc, moved up and left, out of the moon leaves a grey crescent at its lower
  // right.
  Paint(b, [&](Vec2 p) { return std::max(Circle(p, moon, 46), -Circle(p, moon + Vec2{-12, 8}, 40)); },
        Color(0.75f, 0.75f, 0.72f, 0.35f), moon, 50);
  // Clouds drifting over the moon.
  for (int i = 0; i < 7; ++i) {
    Vec2 c{780 + rng.Next() * 420, 430 + rng.Next() * 110};
    float rx = 90 + rng.Next() * 120, ry = 10 + rng.Next() * 14;
    // An ellipse measured as a unit circle and scaled back by ry. That is exact straight above and
    // below; towards the sides the edge softens, over about ten pixels when rx is ten times ry.
    Paint(b, [=](Vec2 p) { return (Vec2{(p.x - c.x) / rx, (p.y - c.y) / ry}.Length() - 1) * ry; },
          Color(0.07f, 0.08f, 0.12f, 0.55f), c, rx + 4);
  }
  // The hill and the house on it.
  const Color black(0.018f, 0.02f, 0.03f, 1);
  // The height above a wavy line serves as the distance, so everything beneath it is filled. The
  // hill spans the bitmap, so no reach is given.
  Paint(b, [&](Vec2 p) { return p.y - (150 + 40 * std::sin(p.x / w * 3.1f) + 10 * std::sin(p.x / 90)); }, black);
  // The house is placed relative to this point, so moving it takes the windows and door along.
  const float gx = 780, base = 175;
  auto house = [&](Vec2 p) {
    // The parts are joined into one distance and painted once, so no soft seams show where they
    // meet.
    float d = Box(p, {gx, base + 120}, {230, 120}, 0);                                  // main block
    d = std::min(d, Triangle(p, {gx - 250, base + 238}, {gx + 250, base + 238}, {gx, base + 380}));  // roof
    d = std::min(d, Box(p, {gx - 330, base + 80}, {110, 80}, 0));                         // wing
    d = std::min(d, Triangle(p, {gx - 450, base + 158}, {gx - 215, base + 158}, {gx - 330, base + 235}));
    d = std::min(d, Box(p, {gx + 140, base + 330}, {18, 50}, 0));                         // chimney
    d = std::min(d, Box(p, {gx, base + 8}, {60, 10}, 0));                                 // steps
    return d;
  };
  Paint(b, house, Color(0.03f, 0.032f, 0.045f, 1));
  // Moonlight on the right slope of the roof.
  Paint(b,
        [&](Vec2 p) {
          return std::max(std::fabs(Segment(p, {gx, base + 380}, {gx + 250, base + 238}, 0)) - 2.0f,
                          -(p.x - gx - 4));
        },
        Color(0.35f, 0.38f, 0.5f, 0.7f));
  struct Win {
    float x, y;
    bool lit;
  };
  const Win wins[] = {{gx - 150, base + 170, false}, {gx - 50, base + 170, true}, {gx + 50, base + 170, false},
                      {gx + 150, base + 170, false}, {gx - 150, base + 70, false}, {gx + 150, base + 70, true},
                      {gx - 330, base + 80, false},  {gx, base + 300, false}};
  for (const Win& wn : wins) {
    Vec2 c{wn.x, wn.y};
    if (wn.lit) {
      // Six faint discs with radii from 102 down to 42 add up towards the window: inside the
      // smallest, the mix is 1 - 0.965^6, about 0.19.
      for (int k = 6; k >= 1; --k)
        Paint(b, [=](Vec2 p) { return Circle(p, c, 30.0f + k * 12); }, Color(1.0f, 0.6f, 0.22f, 0.035f), c, 110);
      Paint(b, [=](Vec2 p) { return Box(p, c, {22, 30}, 1); }, Color(1.0f, 0.76f, 0.38f, 1), c, 40);
    } else {
      Paint(b, [=](Vec2 p) { return Box(p, c, {22, 30}, 1); }, Color(0.05f, 0.07f, 0.11f, 1), c, 40);
    }
    // The glazing bars come last, over lit and dark panes alike.
    Paint(b, [=](Vec2 p) { return std::min(Box(p, c, {2, 30}, 0), Box(p, c, {22, 2}, 0)); },
          Color(0.02f, 0.02f, 0.03f, 1), c, 40);
  }
  // The front door, ajar with a sliver of red light.
  Paint(b, [&](Vec2 p) { return Box(p, {gx, base + 62}, {26, 46}, 1); }, Color(0.01f, 0.01f, 0.015f, 1));
  // Lies within the right half of the door, so it must be painted after it.
  Paint(b, [&](Vec2 p) { return Box(p, {gx + 18, base + 62}, {4, 44}, 1); }, Color(0.6f, 0.06f, 0.04f, 0.9f));
  // Bare trees.
  auto tree = [&](Vec2 root, float height, uint32_t seed) {
    // Each tree has its own generator, so changing one leaves the other and the rest of the scene
    // alone.
    Lcg t{seed};
    struct Branch {
      Vec2 a, b;
      float r;
    };
    std::vector<Branch> branches{{root, root + Vec2{0, height}, height * 0.035f}};
    // The list grows while it is walked, level by level. At height 150 the radii run 5.25, 3.26,
    // 2.02, 1.25 and 0.78, and the last are too thin to split, which gives 31 branches; the cap of
    // 60 bounds taller trees.
    for (size_t i = 0; i < branches.size() && branches.size() < 60; ++i) {
      // A copy, because push_back below may move the vector's storage.
      Branch br = branches[i];
      if (br.r < 1.2f) continue;
      Vec2 dir = br.b - br.a;
      for (int k = 0; k < 2; ++k) {
        float ang = (k == 0 ? 1 : -1) * (20 + t.Next() * 25);
        // The child is the parent's direction at 0.7 of its length, turned about the parent's tip
        // by 20 to 45 degrees, once to each side.
        Vec2 nd = Rotate(br.b + dir * 0.7f, br.b, ang) - br.b;
        branches.push_back({br.b, br.b + nd, br.r * 0.62f});
      }
    }
    for (const Branch& br : branches)
      Paint(b, [=](Vec2 p) { return Segment(p, br.a, br.b, br.r); }, black, (br.a + br.b) * 0.5f,
            (br.b - br.a).Length() / 2 + br.r + 2);
  };
  tree({180, 165}, 150, 5);
  tree({1230, 175}, 120, 8);
  // A picket fence before the house.
  for (float x = 0; x < w; x += 26) {
    // The pales, the rail and the ground line share this sine, which keeps the rail 30 pixels
    // above the foot of the pales all along.
    float y0 = 120 + 12 * std::sin(x / 150);
    Paint(b, [=](Vec2 p) { return std::min(Box(p, {x, y0 + 30}, {5, 30}, 1), Triangle(p, {x - 5, y0 + 60}, {x + 5, y0 + 60}, {x, y0 + 70})); },
          black, Vec2{x, y0 + 35}, 40);
  }
  Paint(b, [&](Vec2 p) { return std::fabs(p.y - (150 + 12 * std::sin(p.x / 150))) - 3; }, black);
  Paint(b, [&](Vec2 p) { return p.y - (110 + 12 * std::sin(p.x / 150)); }, black);
  // Ground fog and a vignette.
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      // Thickest at row 150 and gone 70 rows above or below; the strength sways between 0.10 and
      // 0.26 across the width.
      float fog = Clamp01(1 - std::fabs(y - 150.0f) / 70.0f) * (0.18f + 0.08f * std::sin(x / 60.0f));
      Blend(b.Pixel(x, y), Color(0.3f, 0.33f, 0.42f, 1), fog);
      Vec2 q{(x - w / 2) / (w / 2), (y - h / 2) / (h / 2)};
      // Darkening starts at 0.75 of the way out and reaches about 0.6 in the corners. It comes
      // last so that the fog darkens too.
      Blend(b.Pixel(x, y), Color(0, 0, 0, 1), Clamp01((q.Length() - 0.75f) * 0.9f));
    }
}

// A name without a branch draws nothing; Find() has already turned away names that are not in the
// table. `fonts` may be null, and the logos then go without their text.
void Draw(const std::string& name, Bitmap& b, const FontAtlas* fonts) {
  const Color white = Color::White();
  const float w = static_cast<float>(b.width), h = static_cast<float>(b.height);
  const Vec2 c{w / 2, h / 2};
  if (name == "white") {
    // A constant distance well inside gives each pixel full coverage.
    Paint(b, [](Vec2) { return -10.0f; }, white);
  } else if (name == "circle") {
    // The margin of one pixel leaves room for the soft edge.
    Paint(b, [&](Vec2 p) { return Circle(p, c, w / 2 - 1); }, white);
  } else if (name == "rounded_panel") {
    // The corners end 1 + 16 = 17 pixels in, inside the border of 20, so nine-slicing does not
    // stretch them.
    Paint(b, [&](Vec2 p) { return Box(p, c, {w / 2 - 1, h / 2 - 1}, 16); }, white);
  } else if (name == "progress_bar") {
    // Corner radius 14 plus the margin of 1 makes 15, the border in kSprites; change them
    // together.
    Paint(b, [&](Vec2 p) { return Box(p, c, {w / 2 - 1, h / 2 - 1}, h / 2 - 2); }, white);
  } else if (name == "joystick_base") {
    Paint(b, [&](Vec2 p) { return Circle(p, c, 120); }, Color(1, 1, 1, 0.18f));
    // Taking the absolute distance less 5 turns a disc into a ring, here from radius 113 to 123.
    Paint(b, [&](Vec2 p) { return std::fabs(Circle(p, c, 118)) - 5; }, Color(1, 1, 1, 0.85f));
    for (int i = 0; i < 4; ++i)
      Paint(b,
            [&](Vec2 p) {
              // Turning the sample point by -90 degrees acts like turning the arrow by +90, so one
              // triangle at the top serves for all four sides.
              Vec2 q = Rotate(p, c, -90.0f * i);
              return Triangle(q, {c.x - 14, c.y + 84}, {c.x + 14, c.y + 84}, {c.x, c.y + 102});
            },
            Color(1, 1, 1, 0.7f));
  } else if (name == "joystick_knob") {
    // Written pixel by pixel because Paint() takes a single colour. It overwrites, so the rim has
    // to follow.
    for (int y = 0; y < b.height; ++y)
      for (int x = 0; x < b.width; ++x) {
        Vec2 p{x + 0.5f, y + 0.5f};
        float d = Circle(p, c, w / 2 - 2);
        float a = Clamp01(0.5f - d);
        // Brightest 16 pixels up and left of the centre, falling to 0.75 at 77 pixels from there.
        float shade = 0.75f + 0.25f * Clamp01(1 - (p - Vec2{c.x - 16, c.y + 16}).Length() / (w * 0.6f));
        uint8_t* px = b.Pixel(x, y);
        px[0] = px[1] = px[2] = static_cast<uint8_t>(shade * 255);
        px[3] = static_cast<uint8_t>(a * 0.9f * 255);
      }
    Paint(b, [&](Vec2 p) { return std::fabs(Circle(p, c, w / 2 - 5)) - 2; }, Color(1, 1, 1, 1));
  } else if (name == "icon_hand") {
    Paint(b,
          [&](Vec2 p) {
            float d = Box(p, {64, 46}, {26, 24}, 10);
            const float xs[4] = {44, 57, 70, 83}, tops[4] = {88, 100, 98, 86};
            // The fingers start at row 54, inside the palm (rows 22 to 70), so no gap shows
            // between them.
            for (int i = 0; i < 4; ++i) d = std::min(d, Segment(p, {xs[i], 54}, {xs[i], tops[i]}, 6));
            d = std::min(d, Segment(p, {40, 40}, {22, 66}, 7));
            return d;
          },
          white);
  } else if (name == "icon_drop") {
    Paint(b,
          [&](Vec2 p) {
            float d = Segment(p, {64, 108}, {64, 54}, 8);
            d = std::min(d, Triangle(p, {34, 60}, {94, 60}, {64, 28}));
            d = std::min(d, Segment(p, {28, 16}, {100, 16}, 5));
            return d;
          },
          white);
  } else if (name == "icon_unlock") {
    Paint(b,
          [&](Vec2 p) {
            float body = Box(p, {64, 40}, {34, 28}, 6);
            // The shackle stands open: its arc is lifted and its right leg is free.
            Vec2 sc{64, 86};
            float ring = std::fabs(Circle(p, sc, 22)) - 6;
            // Keeps the upper half of the ring; the legs carry on from its ends.
            ring = std::max(ring, sc.y - p.y);
            float leftLeg = Segment(p, {42, 86}, {42, 62}, 6);
            // The free leg's round end stops at row 72, 4 above the body's top at 68, while the
            // left leg reaches into the body.
            float rightLeg = Segment(p, {86, 86}, {86, 78}, 6);
            float d = std::min(body, std::min(ring, std::min(leftLeg, rightLeg)));
            float keyhole = std::min(Circle(p, {64, 46}, 7), Box(p, {64, 34}, {3, 9}, 1));
            // Cut from the finished union, so that no part fills the hole again.
            return std::max(d, -keyhole);
          },
          white);
  } else if (name == "icon_crouch" || name == "icon_stand") {
    bool crouch = name == "icon_crouch";
    Paint(b,
          [&](Vec2 p) {
            if (crouch) {
              float d = Circle(p, {70, 84}, 11);
              d = std::min(d, Segment(p, {64, 68}, {48, 44}, 9));  // back
              d = std::min(d, Segment(p, {48, 44}, {78, 40}, 8));  // thigh
              d = std::min(d, Segment(p, {78, 40}, {70, 14}, 7));  // shin
              d = std::min(d, Segment(p, {62, 64}, {86, 54}, 6));  // arm
              return d;
            }
            float d = Circle(p, {64, 106}, 11);
            d = std::min(d, Segment(p, {64, 90}, {64, 56}, 9));
            d = std::min(d, Segment(p, {64, 56}, {54, 14}, 7));
            d = std::min(d, Segment(p, {64, 56}, {74, 14}, 7));
            d = std::min(d, Segment(p, {64, 86}, {46, 60}, 6));
            d = std::min(d, Segment(p, {64, 86}, {82, 60}, 6));
            return d;
          },
          white);
  } else if (name == "icon_fire") {
    Paint(b,
          [&](Vec2 p) {
            float d = std::fabs(Circle(p, c, 36)) - 5;
            d = std::min(d, Segment(p, {64, 8}, {64, 38}, 4));
            d = std::min(d, Segment(p, {64, 90}, {64, 120}, 4));
            d = std::min(d, Segment(p, {8, 64}, {38, 64}, 4));
            d = std::min(d, Segment(p, {90, 64}, {120, 64}, 4));
            return std::min(d, Circle(p, c, 6));
          },
          white);
  } else if (name == "icon_settings") {
    Paint(b,
          [&](Vec2 p) {
            float d = Circle(p, c, 38);
            // One tooth at the top, tested at eight angles. It starts at row 92, inside the disc
            // that ends at 102, so the teeth stay attached.
            for (int i = 0; i < 8; ++i) d = std::min(d, Box(Rotate(p, c, 45.0f * i), {64, 104}, {9, 12}, 3));
            return std::max(d, -Circle(p, c, 16));
          },
          white);
  } else if (name == "icon_back") {
    Paint(b,
          [&](Vec2 p) {
            float d = Segment(p, {54, 64}, {108, 64}, 9);
            return std::min(d, Triangle(p, {58, 100}, {58, 28}, {18, 64}));
          },
          white);
  } else if (name == "icon_home") {
    Paint(b,
          [&](Vec2 p) {
            float d = Triangle(p, {14, 66}, {114, 66}, {64, 112});
            d = std::min(d, Box(p, {64, 40}, {36, 28}, 2));
            // The doorway reaches down to row 10, past the wall's foot at 12, so it is open at the
            // bottom.
            return std::max(d, -Box(p, {64, 28}, {10, 18}, 2));
          },
          white);
  } else if (name == "logo_company") {
    // An owl's face in a ring: the studio's mark.
    Vec2 m{128, 128};
    Paint(b, [&](Vec2 p) { return Circle(p, m, 100); }, Color(0.08f, 0.08f, 0.1f, 1));
    Paint(b, [&](Vec2 p) { return std::fabs(Circle(p, m, 100)) - 6; }, Color(0.85f, 0.75f, 0.4f, 1));
    Paint(b, [&](Vec2 p) { return std::min(Circle(p, {98, 140}, 26), Circle(p, {158, 140}, 26)); },
          Color(0.85f, 0.75f, 0.4f, 1));
    // The pupils share the eyes' centres and must be painted after them.
    Paint(b, [&](Vec2 p) { return std::min(Circle(p, {98, 140}, 10), Circle(p, {158, 140}, 10)); },
          Color(0.08f, 0.08f, 0.1f, 1));
    Paint(b, [&](Vec2 p) { return Triangle(p, {116, 108}, {140, 108}, {128, 84}); }, Color(0.85f, 0.75f, 0.4f, 1));
    if (fonts && fonts->Ready()) {
      const uint8_t gold[3] = {220, 195, 110};
      const uint8_t grey[3] = {200, 200, 205};
      fonts->DrawText(b, "HX", true, 84, 262, 140, gold);
      fonts->DrawText(b, "GAMES", false, 40, 252, 92, grey);
    }
  } else if (name == "logo_game") {
    // A dark house with one lit door, the title beneath it.
    Paint(b,
          [&](Vec2 p) {
            float d = Triangle(p, {176, 170}, {336, 170}, {256, 236});
            d = std::min(d, Box(p, {256, 140}, {64, 34}, 1));
            d = std::min(d, Box(p, {300, 214}, {8, 18}, 1));
            return d;
          },
          Color(0.12f, 0.1f, 0.1f, 1));
    Paint(b, [&](Vec2 p) { return Box(p, {256, 130}, {12, 24}, 1); }, Color(0.95f, 0.8f, 0.35f, 1));
    Paint(b, [&](Vec2 p) { return std::min(Box(p, {222, 150}, {10, 9}, 1), Box(p, {290, 150}, {10, 9}, 1)); },
          Color(0.55f, 0.08f, 0.06f, 1));
    if (fonts && fonts->Ready()) {
      const uint8_t red[3] = {190, 20, 16};
      const char* title = "HOUSE ESCAPE";
      // Sized to fit the sprite with a margin.
      float size = 64 * std::min(1.0f, (w - 32) / fonts->MeasureText(title, true, 64));
      float tw = fonts->MeasureText(title, true, size);
      fonts->DrawText(b, title, true, size, (w - tw) / 2, 48, red);
    }
    Lcg rng{7};
    for (int i = 0; i < 9; ++i) {
      float x = 40 + rng.Next() * 430, len = 12 + rng.Next() * 26;
      // Capturing by reference is fine here, since Paint() calls the function before x and len go
      // out of scope.
      Paint(b, [&](Vec2 p) { return Segment(p, {x, 52}, {x, 52 - len}, 2.2f); }, Color(0.6f, 0.05f, 0.04f, 1));
    }
  } else if (name == "blood_overlay") {
    DrawBlood(b);
  } else if (name == "title_display") {
    DrawTitle(b);
  } else if (name == "menu_backdrop") {
    DrawBackdrop(b);
  } else if (name == "button_frame" || name == "button_frame_pressed") {
    // A button face: a lighter top edge over a darker body (pressed: the other way round), so a
    // tint of the image gives both a raised and a pushed-in look.
    const bool pressed = name == "button_frame_pressed";
    Paint(b, [&](Vec2 p) { return Box(p, c, {w / 2 - 1, h / 2 - 1}, 16); }, Color(0.55f, 0.55f, 0.55f, 1));
    Paint(b, [&](Vec2 p) { return Box(p, c + Vec2{0, pressed ? -2.0f : 2.0f}, {w / 2 - 3, h / 2 - 4}, 14); },
          pressed ? Color(0.8f, 0.8f, 0.8f, 1) : white);
    // The body spans rows 5 to 59. The layer under it spans 6 to 62 when raised and 2 to 58 when
    // pressed, so a strip of 3 rows stays visible at the top or at the bottom.
    Paint(b, [&](Vec2 p) { return Box(p, c, {w / 2 - 4, h / 2 - 5}, 13); }, Color(0.86f, 0.86f, 0.86f, 1));
  }
}

}  // namespace

bool SpriteLibrary::Exists(const std::string& name) { return Info(name) != nullptr; }

const std::vector<std::string>& SpriteLibrary::Names() {
  // Built on the first call, in table order; the returned reference stays valid afterwards.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const SpriteInfo& s : kSprites) n.push_back(s.name);
    return n;
  }();
  return names;
}

int SpriteLibrary::Border(const std::string& name) {
  const SpriteInfo* s = Info(name);
  // An unknown name gives 0, the same as a sprite without a border.
  return s ? s->border : 0;
}

bool SpriteLibrary::Size(const std::string& name, int& width, int& height) {
  const SpriteInfo* s = Info(name);
  // On failure the outputs keep the caller's values.
  if (!s) return false;
  width = s->width;
  height = s->height;
  return true;
}

const Bitmap* SpriteLibrary::Find(const std::string& name) const {
  if (auto it = cache_.find(name); it != cache_.end()) return it->second.get();
  const SpriteInfo* info = Info(name);
  // An unknown name gives null and is not cached.
  if (!info) return nullptr;
  auto b = std::make_unique<Bitmap>();
  b->Resize(info->width, info->height);
  Draw(name, *b, fonts_);
  // The cache owns the bitmap on the heap, so the pointer survives later insertions and callers
  // must not delete it.
  return cache_.emplace(name, std::move(b)).first->second.get();
}

}  // namespace Platform
