#include "platform/ui/sprite_library.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/font_atlas.h"

namespace Platform {

namespace {

struct SpriteInfo {
  const char* name;
  int width, height, border;
};

constexpr SpriteInfo kSprites[] = {
    {"white", 4, 4, 0},           {"circle", 128, 128, 0},        {"rounded_panel", 64, 64, 20},
    {"joystick_base", 256, 256, 0}, {"joystick_knob", 128, 128, 0}, {"icon_hand", 128, 128, 0},
    {"icon_drop", 128, 128, 0},   {"icon_unlock", 128, 128, 0},   {"icon_crouch", 128, 128, 0},
    {"icon_stand", 128, 128, 0},  {"icon_fire", 128, 128, 0},     {"icon_settings", 128, 128, 0},
    {"icon_back", 128, 128, 0},   {"icon_home", 128, 128, 0},     {"logo_company", 512, 256, 0},
    {"logo_game", 512, 256, 0},   {"blood_overlay", 512, 512, 0}, {"progress_bar", 256, 32, 15},
};

const SpriteInfo* Info(const std::string& name) {
  for (const SpriteInfo& s : kSprites)
    if (name == s.name) return &s;
  return nullptr;
}

// Signed distances in pixels (negative inside); shapes combine with min (union) and
// max(a, -b) (cut out).
float Circle(Vec2 p, Vec2 c, float r) { return (p - c).Length() - r; }
float Box(Vec2 p, Vec2 c, Vec2 half, float radius) {
  Vec2 d{std::fabs(p.x - c.x) - half.x + radius, std::fabs(p.y - c.y) - half.y + radius};
  Vec2 out{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
  return out.Length() + std::min(std::max(d.x, d.y), 0.0f) - radius;
}
float Segment(Vec2 p, Vec2 a, Vec2 b, float r) {
  Vec2 pa = p - a, ba = b - a;
  float h = Clamp01((pa.x * ba.x + pa.y * ba.y) / (ba.x * ba.x + ba.y * ba.y));
  return (pa - ba * h).Length() - r;
}
float Triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  // Distance to a convex polygon: max over edges of the outward signed distance (exact
  // inside, close enough outside for one pixel of antialiasing).
  Vec2 v[3] = {a, b, c};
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
  return {c.x + d.x * cs - d.y * sn, c.y + d.x * sn + d.y * cs};
}

// Only pixels within `reach` of `centre` are visited (the shape must fit inside); a negative
// reach visits the whole bitmap.
void Paint(Bitmap& b, const std::function<float(Vec2)>& sdf, Color color, Vec2 centre = {}, float reach = -1) {
  int x0 = 0, y0 = 0, x1 = b.width - 1, y1 = b.height - 1;
  if (reach >= 0) {
    x0 = std::max(x0, static_cast<int>(centre.x - reach) - 1);
    y0 = std::max(y0, static_cast<int>(centre.y - reach) - 1);
    x1 = std::min(x1, static_cast<int>(centre.x + reach) + 1);
    y1 = std::min(y1, static_cast<int>(centre.y + reach) + 1);
  }
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      float d = sdf({x + 0.5f, y + 0.5f});
      float a = Clamp01(0.5f - d) * color.a;
      if (a <= 0) continue;
      uint8_t* p = b.Pixel(x, y);
      float da = p[3] / 255.0f;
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
    s = s * 1664525u + 1013904223u;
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
      Vec2 q{(x + 0.5f - c.x) / (w / 2), (y + 0.5f - c.y) / (h / 2)};
      float edge = Clamp01((q.Length() - 0.6f) * 1.5f);
      uint8_t* px = b.Pixel(x, y);
      px[0] = static_cast<uint8_t>((0.22f + 0.1f * (1 - edge)) * 255);
      px[1] = 0;
      px[2] = 3;
      px[3] = static_cast<uint8_t>(Clamp01(edge * edge * 0.95f) * 255);
    }
  const Color deep(0.3f, 0.0f, 0.01f, 0.96f), fresh(0.52f, 0.02f, 0.03f, 0.93f), wet(0.68f, 0.08f, 0.08f, 0.55f);
  for (int i = 0; i < 16; ++i) {
    float a = rng.Next() * 2 * kPi, dist = 0.72f + rng.Next() * 0.35f;
    Vec2 at{c.x + std::cos(a) * dist * w / 2, c.y + std::sin(a) * dist * h / 2};
    float r = 14 + rng.Next() * 34, p1 = rng.Next() * 6.28f, p2 = rng.Next() * 6.28f;
    auto splash = [&](float scale) {
      return [=](Vec2 p) {
        Vec2 d = p - at;
        float ang = std::atan2(d.y, d.x);
        return d.Length() - r * scale * (1 + 0.22f * std::sin(5 * ang + p1) + 0.12f * std::sin(11 * ang + p2));
      };
    };
    // The ragged edge reaches at most 1.34 r out.
    Paint(b, splash(1.0f), i % 3 ? deep : fresh, at, r * 1.4f);
    Paint(b, splash(0.45f), wet, at, r);
    // Droplets flung away from the splash, smaller the further they fly.
    for (int k = 0; k < 7; ++k) {
      float da = rng.Next() * 2 * kPi, dd = r * (1.4f + rng.Next() * 1.8f), dr = 1.5f + rng.Next() * 5 * r / 48;
      Vec2 dp{at.x + std::cos(da) * dd, at.y + std::sin(da) * dd};
      Paint(b, [=](Vec2 p) { return Circle(p, dp, dr); }, fresh, dp, dr + 1);
    }
  }
  for (int i = 0; i < 11; ++i) {
    float x = 16 + rng.Next() * (w - 32), len = 30 + rng.Next() * 150, width = 2 + rng.Next() * 3.5f;
    const Vec2 mid{x, h - len / 2};
    Paint(b, [=](Vec2 p) { return Segment(p, {x, h + 4}, {x, h - len}, width); }, deep, mid, len / 2 + width + 5);
    const Vec2 bead{x, h - len - width * 0.4f};
    Paint(b, [=](Vec2 p) { return Circle(p, bead, width * 1.6f); }, deep, bead, width * 1.6f + 1);
  }
}

void Draw(const std::string& name, Bitmap& b, const FontAtlas* fonts) {
  const Color white = Color::White();
  const float w = static_cast<float>(b.width), h = static_cast<float>(b.height);
  const Vec2 c{w / 2, h / 2};
  if (name == "white") {
    Paint(b, [](Vec2) { return -10.0f; }, white);
  } else if (name == "circle") {
    Paint(b, [&](Vec2 p) { return Circle(p, c, w / 2 - 1); }, white);
  } else if (name == "rounded_panel") {
    Paint(b, [&](Vec2 p) { return Box(p, c, {w / 2 - 1, h / 2 - 1}, 16); }, white);
  } else if (name == "progress_bar") {
    Paint(b, [&](Vec2 p) { return Box(p, c, {w / 2 - 1, h / 2 - 1}, h / 2 - 2); }, white);
  } else if (name == "joystick_base") {
    Paint(b, [&](Vec2 p) { return Circle(p, c, 120); }, Color(1, 1, 1, 0.18f));
    Paint(b, [&](Vec2 p) { return std::fabs(Circle(p, c, 118)) - 5; }, Color(1, 1, 1, 0.85f));
    for (int i = 0; i < 4; ++i)
      Paint(b,
            [&](Vec2 p) {
              Vec2 q = Rotate(p, c, -90.0f * i);
              return Triangle(q, {c.x - 14, c.y + 84}, {c.x + 14, c.y + 84}, {c.x, c.y + 102});
            },
            Color(1, 1, 1, 0.7f));
  } else if (name == "joystick_knob") {
    for (int y = 0; y < b.height; ++y)
      for (int x = 0; x < b.width; ++x) {
        Vec2 p{x + 0.5f, y + 0.5f};
        float d = Circle(p, c, w / 2 - 2);
        float a = Clamp01(0.5f - d);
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
            ring = std::max(ring, sc.y - p.y);
            float leftLeg = Segment(p, {42, 86}, {42, 62}, 6);
            float rightLeg = Segment(p, {86, 86}, {86, 78}, 6);
            float d = std::min(body, std::min(ring, std::min(leftLeg, rightLeg)));
            float keyhole = std::min(Circle(p, {64, 46}, 7), Box(p, {64, 34}, {3, 9}, 1));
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
      Paint(b, [&](Vec2 p) { return Segment(p, {x, 52}, {x, 52 - len}, 2.2f); }, Color(0.6f, 0.05f, 0.04f, 1));
    }
  } else if (name == "blood_overlay") {
    DrawBlood(b);
  }
}

}  // namespace

bool SpriteLibrary::Exists(const std::string& name) { return Info(name) != nullptr; }

const std::vector<std::string>& SpriteLibrary::Names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const SpriteInfo& s : kSprites) n.push_back(s.name);
    return n;
  }();
  return names;
}

int SpriteLibrary::Border(const std::string& name) {
  const SpriteInfo* s = Info(name);
  return s ? s->border : 0;
}

bool SpriteLibrary::Size(const std::string& name, int& width, int& height) {
  const SpriteInfo* s = Info(name);
  if (!s) return false;
  width = s->width;
  height = s->height;
  return true;
}

const Bitmap* SpriteLibrary::Find(const std::string& name) const {
  if (auto it = cache_.find(name); it != cache_.end()) return it->second.get();
  const SpriteInfo* info = Info(name);
  if (!info) return nullptr;
  auto b = std::make_unique<Bitmap>();
  b->Resize(info->width, info->height);
  Draw(name, *b, fonts_);
  return cache_.emplace(name, std::move(b)).first->second.get();
}

}  // namespace Platform
