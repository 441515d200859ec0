/*
 * Computes square RGBA textures pixel by pixel from formulas. Generate looks the name up in a
 * table of shader functions, turns each pixel into u, v coordinates and stores the returned colour
 * as bytes. Variation comes from seeded hashing: Hash feeds Rand, Rand feeds Noise and Noise feeds
 * Fbm, so the same name and size give the same pixels again. The shaders keep no state between
 * pixels, which lets bands of rows run on separate threads.
 */
#include "platform/render/texture_library.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "platform/core/math.h"

namespace Platform {

namespace {

struct Rgb {
  float r, g, b;
};
Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Mul(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }

// Mixes cell and seed in wrapping unsigned arithmetic, so negative coordinates are allowed and the
// result is repeatable.
uint32_t Hash(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
// Keeps the low 24 bits, which a float holds exactly, and divides by 2^24 - 1, so both 0 and 1 can
// occur.
float Rand(int x, int y, uint32_t seed) { return (Hash(x, y, seed) & 0xffffff) / 16777215.0f; }

// Value noise that tiles with `period` cells.
float Noise(float x, float y, int period, uint32_t seed) {
  const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
  const float fx = x - xi, fy = y - yi;
  // Wraps cell indices into 0..period-1, negative ones too: with period 4, -1 becomes (-1 + 4) % 4
  // = 3. The cells past the right edge thus reuse the values of the left.
  auto at = [&](int i, int j) {
    return Rand(((i % period) + period) % period, ((j % period) + period) % period, seed);
  };
  // These smoothstep weights have zero slope at cell borders, which hides the creases that linear
  // blending would leave.
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float a = at(xi, yi), b = at(xi + 1, yi), c = at(xi, yi + 1), d = at(xi + 1, yi + 1);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Fractal noise in [0, 1] over a tile of `base` cells.
float Fbm(float u, float v, int base, int octaves, uint32_t seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  int period = base;
  for (int o = 0; o < octaves; ++o) {
    // Coordinates and period double together, so a finer octave still repeats over the same tile;
    // each octave has its own seed.
    sum += amp * Noise(u * period, v * period, period, seed + static_cast<uint32_t>(o));
    norm += amp;
    amp *= 0.5f;
    period *= 2;
  }
  // Dividing by the summed weights, 0.9375 for four octaves, restores the full 0..1 range.
  return sum / norm;
}

using Shader = std::function<Rgb(float u, float v, int x, int y)>;

Rgb Wood(float u, float v, int, int) {
  // Planks along u, each with its own tone and grain offset.
  const int planks = 4;
  const int plank = static_cast<int>(v * planks);
  const float inPlank = v * planks - plank;
  const float shift = Rand(plank, 0, 11);
  const float grain = Fbm(u * 0.25f + shift, v * 2.0f, 4, 4, 7);
  // The grain term bends the otherwise straight lines, and shift moves them so that neighbouring
  // planks differ.
  const float rings = 0.5f + 0.5f * std::sin((v * 48 + grain * 10 + shift * 20) * kPi);
  Rgb dark{0.30f, 0.17f, 0.08f}, light{0.55f, 0.35f, 0.18f};
  Rgb c = Mix(dark, light, 0.35f + 0.45f * rings * grain + 0.2f * shift);
  // Seams between planks and staggered butt joints.
  const float seam = std::min(inPlank, 1 - inPlank);
  if (seam < 0.02f) c = Mul(c, 0.45f);
  // Each plank has one joint, where u + shift passes a whole number; 0.006 is about 1.5 pixels at
  // size 256.
  const float joint = std::fmod(u + shift, 1.0f);
  if (joint < 0.006f) c = Mul(c, 0.5f);
  return c;
}

Rgb Plaster(float u, float v, int, int) {
  const float n = Fbm(u, v, 8, 5, 21);
  const float blotch = Fbm(u, v, 2, 3, 22);
  return Mix(Rgb{0.62f, 0.60f, 0.55f}, Rgb{0.78f, 0.76f, 0.70f}, 0.5f * n + 0.5f * blotch);
}

Rgb Tiles(float u, float v, int, int) {
  const int n = 4;
  const float fu = u * n - std::floor(u * n), fv = v * n - std::floor(v * n);
  const int tx = static_cast<int>(u * n), ty = static_cast<int>(v * n);
  // Only the low edges of a tile carry grout, so neighbours share one line. At size 256 a tile is
  // 64 pixels wide and the line takes 3 of them.
  const bool grout = fu < 0.04f || fv < 0.04f;
  if (grout) return Mul(Rgb{0.45f, 0.44f, 0.40f}, 0.8f + 0.2f * Fbm(u, v, 16, 2, 31));
  const float tone = Rand(tx, ty, 33);
  const Rgb base = ((tx + ty) & 1) ? Rgb{0.80f, 0.80f, 0.76f} : Rgb{0.24f, 0.30f, 0.34f};
  return Mul(base, 0.9f + 0.1f * tone + 0.05f * Fbm(u, v, 8, 3, 34));
}

Rgb Metal(float u, float v, int, int) {
  // Brushed along u.
  const float brush = Fbm(u * 0.5f, v * 16.0f, 4, 3, 41);
  const float spots = Fbm(u, v, 4, 4, 42);
  return Mul(Rgb{0.55f, 0.57f, 0.60f}, 0.75f + 0.2f * brush + 0.1f * spots);
}

Rgb Rust(float u, float v, int, int) {
  const float n = Fbm(u, v, 4, 5, 51);
  const float flakes = Fbm(u, v, 16, 3, 52);
  Rgb metal = Metal(u, v, 0, 0);
  Rgb rust = Mix(Rgb{0.35f, 0.13f, 0.05f}, Rgb{0.62f, 0.30f, 0.10f}, flakes);
  // Bare metal up to n = 0.35, full rust from about 0.68, and a blend between.
  const float t = std::clamp((n - 0.35f) * 3.0f, 0.0f, 1.0f);
  return Mix(metal, rust, t);
}

Rgb Wallpaper(float u, float v, int, int) {
  // Vertical stripes with a small diamond motif, faded and stained.
  const float stripe = std::fmod(u * 8, 1.0f);
  Rgb base = stripe < 0.5f ? Rgb{0.42f, 0.36f, 0.28f} : Rgb{0.38f, 0.32f, 0.25f};
  // Both run from -0.5 to 0.5 within a motif cell, so limiting the sum of their absolute values
  // cuts out a diamond around the centre.
  const float cu = std::fmod(u * 8, 1.0f) - 0.5f, cv = std::fmod(v * 8, 1.0f) - 0.5f;
  if (std::fabs(cu) + std::fabs(cv) < 0.18f) base = Rgb{0.55f, 0.45f, 0.25f};
  if (std::fabs(stripe - 0.5f) < 0.02f) base = Mul(base, 0.8f);
  const float stain = Fbm(u, v, 3, 4, 61);
  return Mul(base, 0.7f + 0.45f * stain);
}

Rgb Fabric(float u, float v, int x, int y) {
  // A plain weave: alternating over/under threads.
  const bool over = ((x / 2) + (y / 2)) & 1;
  // At size 256 the sine peaks on even pixels and bottoms out on odd ones, so a thread is one
  // pixel wide; over switches the direction in blocks of 2 x 2 pixels.
  const float thread = over ? 0.5f + 0.5f * std::sin(u * 256 * kPi) : 0.5f + 0.5f * std::sin(v * 256 * kPi);
  const float n = Fbm(u, v, 8, 3, 71);
  return Mul(Rgb{0.35f, 0.12f, 0.12f}, 0.7f + 0.2f * thread + 0.2f * n);
}

Rgb Concrete(float u, float v, int x, int y) {
  const float n = Fbm(u, v, 8, 5, 81);
  const float pits = Rand(x, y, 82) > 0.985f ? 0.6f : 1.0f;
  return Mul(Rgb{0.50f, 0.50f, 0.48f}, (0.75f + 0.35f * n) * pits);
}

Rgb Brick(float u, float v, int, int) {
  const int rows = 8;
  const int row = static_cast<int>(v * rows);
  const float bu = u * 4 + ((row & 1) ? 0.5f : 0.0f);
  const int col = static_cast<int>(std::floor(bu));
  const float fu = bu - col, fv = v * rows - row;
  if (fu < 0.04f || fv < 0.08f) return Rgb{0.55f, 0.53f, 0.50f};
  // Odd rows are shifted by half a brick, so their last brick has col 4. Masking with 3 gives it
  // the tone of column 0, its other half across the tile edge.
  const float tone = Rand(col & 3, row, 91);
  return Mul(Mix(Rgb{0.45f, 0.16f, 0.10f}, Rgb{0.60f, 0.25f, 0.15f}, tone), 0.85f + 0.2f * Fbm(u, v, 16, 2, 92));
}

Rgb Display(float u, float v, Rgb glow) {
  // A keypad: dark frame, a lit screen strip at the top, a grid of keys below.
  if (u < 0.08f || u > 0.92f || v < 0.06f || v > 0.94f) return {0.08f, 0.08f, 0.09f};
  if (v > 0.72f) return (v > 0.76f && v < 0.9f && u > 0.14f && u < 0.86f) ? glow : Rgb{0.05f, 0.05f, 0.05f};
  // Maps the area inside the frame and below the strip to 3 columns by 4 rows: u = 0.5 gives ku =
  // 1.5, the middle of the second column.
  const float ku = (u - 0.08f) / 0.84f * 3, kv = (v - 0.06f) / 0.66f * 4;
  const float fu = ku - std::floor(ku), fv = kv - std::floor(kv);
  if (fu > 0.15f && fu < 0.85f && fv > 0.15f && fv < 0.85f) return {0.35f, 0.35f, 0.37f};
  return {0.12f, 0.12f, 0.13f};
}

const std::map<std::string, Shader>& Shaders() {
  // Initialised once even if several threads arrive together and only read afterwards, so lookups
  // need no lock.
  static const std::map<std::string, Shader> shaders{
      {"white", [](float, float, int, int) { return Rgb{1, 1, 1}; }},
      {"checker", [](float u, float v, int, int) {
         return ((static_cast<int>(u * 8) + static_cast<int>(v * 8)) & 1) ? Rgb{0.9f, 0.9f, 0.9f} : Rgb{0.2f, 0.2f, 0.2f};
       }},
      {"wood", Wood},
      {"plaster", Plaster},
      {"tiles", Tiles},
      {"metal", Metal},
      {"rust", Rust},
      {"wallpaper", Wallpaper},
      {"fabric", Fabric},
      {"concrete", Concrete},
      {"brick", Brick},
      {"display_locked", [](float u, float v, int, int) { return Display(u, v, {0.9f, 0.08f, 0.05f}); }},
      {"display_unlocked", [](float u, float v, int, int) { return Display(u, v, {0.1f, 0.9f, 0.2f}); }},
  };
  return shaders;
}

// Adding 0.5 rounds to nearest, so 0.5 becomes 128; the clamp keeps the cast within a byte.
uint8_t ToByte(float f) { return static_cast<uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

const std::vector<std::string>& TextureLibrary::Names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& [name, shader] : Shaders()) out.push_back(name);
    return out;
  }();
  return names;
}

bool TextureLibrary::Exists(const std::string& name) { return Shaders().count(name) != 0; }

bool TextureLibrary::Generate(const std::string& name, int size, Bitmap& out) {
  auto it = Shaders().find(name);
  if (it == Shaders().end() || size <= 0) return false;
  out.Resize(size, size);
  const Shader& shader = it->second;
  auto rows = [&](int from, int to) {
    for (int y = from; y < to; ++y)
      for (int x = 0; x < size; ++x) {
        // Sampling at pixel centres keeps u and v strictly between 0 and 1, so a cell index such
        // as int(u * 4) stays below 4.
        const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
        const Rgb c = shader(u, v, x, y);
        uint8_t* p = out.Pixel(x, y);
        p[0] = ToByte(c.r);
        p[1] = ToByte(c.g);
        p[2] = ToByte(c.b);
        p[3] = 255;
      }
  };
  // The noise textures take tens of milliseconds each on the loading path: bands of rows on a
  // few threads (each pixel depends only on its own coordinates).
  const int bands = size >= 128 ? static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u)) : 1;
  std::vector<std::thread> workers;
  // Neighbouring bands compute the same boundary, so no row is missed or written twice: size 130
  // in 4 bands splits at 32, 65 and 97. The calling thread does the first band itself.
  for (int b = 1; b < bands; ++b) workers.emplace_back(rows, size * b / bands, size * (b + 1) / bands);
  rows(0, size / bands);
  // The threads use out, size and shader by reference, so they must end before this returns.
  for (std::thread& t : workers) t.join();
  return true;
}

}  // namespace Platform
