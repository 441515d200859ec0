#include "platform/render/shadow_occlusion.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {
constexpr float kSpan = 16.0f;
// Map texels each way in one texel of the finest level kept: a quarter of the map's memory.
constexpr int kPool = 4;
}  // namespace

void ShadowOcclusion::Clear() {
  valid_ = false;
  size_ = 0;
  rowsIn_ = 0;
}

void ShadowOcclusion::Begin(int size, const Mat4& lightSpace) {
  Clear();
  if (size < kPool || size % kPool) return;
  size_ = size;
  lightSpace_ = lightSpace;
  sizes_.clear();
  for (int s = size / kPool; s >= 1; s /= 2) sizes_.push_back(s);
  levels_.resize(sizes_.size());
  for (size_t i = 0; i < sizes_.size(); ++i)
    levels_[i].assign(static_cast<size_t>(sizes_[i]) * static_cast<size_t>(sizes_[i]), 1.0f);
}

void ShadowOcclusion::AddRows(int y0, int count, const float* depths) {
  if (!size_ || y0 != rowsIn_ || count % kPool || y0 + count > size_) {
    size_ = 0;  // out of order: the map is not whole, so it must not be trusted
    return;
  }
  const int across = size_ / kPool;
  std::vector<float>& l0 = levels_[0];
  for (int r = 0; r < count; r += kPool) {
    float* out = &l0[static_cast<size_t>((y0 + r) / kPool) * static_cast<size_t>(across)];
    for (int x = 0; x < across; ++x) {
      float m = 0;
      for (int j = 0; j < kPool; ++j) {
        const float* row = depths + static_cast<size_t>(r + j) * static_cast<size_t>(size_) + static_cast<size_t>(x * kPool);
        for (int i = 0; i < kPool; ++i) m = std::max(m, row[i]);
      }
      out[x] = m;
    }
  }
  rowsIn_ += count;
}

void ShadowOcclusion::End() {
  if (!size_ || rowsIn_ != size_) {
    Clear();
    return;
  }
  for (size_t i = 1; i < levels_.size(); ++i) {
    const int s = sizes_[i], below = sizes_[i - 1];
    const std::vector<float>& b = levels_[i - 1];
    for (int y = 0; y < s; ++y)
      for (int x = 0; x < s; ++x) {
        const size_t i0 = static_cast<size_t>(2 * y) * static_cast<size_t>(below) + static_cast<size_t>(2 * x);
        levels_[i][static_cast<size_t>(y) * static_cast<size_t>(s) + static_cast<size_t>(x)] =
            std::max(std::max(b[i0], b[i0 + 1]), std::max(b[i0 + below], b[i0 + below + 1]));
      }
  }
  valid_ = true;
}

float ShadowOcclusion::At(int level, int x, int y) const {
  const int s = sizes_[static_cast<size_t>(level)];
  return levels_[static_cast<size_t>(level)][static_cast<size_t>(y) * static_cast<size_t>(s) + static_cast<size_t>(x)];
}

bool ShadowOcclusion::Hidden(Vec3 lo, Vec3 hi, float margin, float spread) const {
  if (!valid_) return false;
  float u0 = 1e30f, v0 = 1e30f, u1 = -1e30f, v1 = -1e30f, zNear = 1e30f, zFar = -1e30f;
  for (int k = 0; k < 8; ++k) {
    const Vec3 p((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z);
    const Vec4 c = lightSpace_ * Vec4(p, 1);
    // Behind a spot light's eye the projection says nothing.
    if (c.w <= 1e-6f) return false;
    const float x = (c.x / c.w * 0.5f + 0.5f) * static_cast<float>(size_);
    const float y = (c.y / c.w * 0.5f + 0.5f) * static_cast<float>(size_);
    u0 = std::min(u0, x), u1 = std::max(u1, x), v0 = std::min(v0, y), v1 = std::max(v1, y);
    const float z = c.z / c.w * 0.5f + 0.5f;
    zNear = std::min(zNear, z), zFar = std::max(zFar, z);
  }
  u0 -= spread, v0 -= spread, u1 += spread, v1 += spread;
  // Off the map nothing is known of it, and past its far end the lookup counts as lit.
  const float s = static_cast<float>(size_);
  if (u0 < 0 || v0 < 0 || u1 >= s || v1 >= s || zFar >= 1.0f) return false;
  // The finest level at which the box spans at most kSpan texels each way: coarser texels
  // take in more of what lies round the box, which may be lit.
  int level = 0;
  float scale = 1.0f / kPool;
  while (level + 1 < static_cast<int>(sizes_.size()) && ((u1 - u0) * scale > kSpan || (v1 - v0) * scale > kSpan)) {
    ++level;
    scale *= 0.5f;
  }
  const int last = sizes_[static_cast<size_t>(level)] - 1;
  const int x0 = std::clamp(static_cast<int>(std::floor(u0 * scale)), 0, last);
  const int x1 = std::clamp(static_cast<int>(std::floor(u1 * scale)), 0, last);
  const int y0 = std::clamp(static_cast<int>(std::floor(v0 * scale)), 0, last);
  const int y1 = std::clamp(static_cast<int>(std::floor(v1 * scale)), 0, last);
  float farthest = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) farthest = std::max(farthest, At(level, x, y));
  return farthest + margin < zNear;
}

}  // namespace Platform
