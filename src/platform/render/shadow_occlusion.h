// ShadowOcclusion: what the still shadow casters hide from the shadow light, kept on the CPU.
// The still map is read back once per redraw and kept at a quarter of its size each way, each
// texel the farthest depth of the sixteen it covers, then in coarser halvings the same way. A box whose every point
// lies behind what the map holds in front of it cannot be lit by that light: its draw needs no
// shadow lookups and no light from it. Moving casters only add shade, so they may be left out.
// Depends on core (math).
#pragma once

#include <vector>

#include "platform/core/math.h"

namespace Platform {

class ShadowOcclusion {
 public:
  // A map of `size` x `size` texels (a multiple of 4) seen through `lightSpace` (the light's clip
  // space); depths 0..1 as the depth buffer holds them.
  void Begin(int size, const Mat4& lightSpace);
  // `count` whole rows from row `y0` on; rows come in order, a multiple of 4 at a time.
  void AddRows(int y0, int count, const float* depths);
  void End();
  void Clear();
  bool Valid() const { return valid_; }
  // Whether the world box lies entirely behind the still casters, by at least `margin` of
  // depth (the receiver's bias and more), with `spread` texels around it sampled too (the
  // shadow lookup's filter).
  bool Hidden(Vec3 lo, Vec3 hi, float margin, float spread) const;

 private:
  float At(int level, int x, int y) const;

  int size_ = 0;
  Mat4 lightSpace_;
  bool valid_ = false;
  int rowsIn_ = 0;
  std::vector<std::vector<float>> levels_;  // [0] is size / 4 across
  std::vector<int> sizes_;
};

}  // namespace Platform
