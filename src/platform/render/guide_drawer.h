// GuideDrawer: debug lines for the guide view (F3 in windowed runs). Scripts that override
// OnDrawGuides add lines, wire boxes and wire spheres in world space; the renderer draws them
// over the scene for one frame. Keeps its storage between frames.
// Depends on core.
#pragma once

#include <vector>

#include "platform/core/math.h"

namespace Platform {

struct GuideLine {
  Vec3 a, b;
  Color color;
};

class GuideDrawer {
 public:
  void Line(Vec3 a, Vec3 b, Color color = Color::White());
  void Ray(Vec3 origin, Vec3 direction, Color color = Color::White()) { Line(origin, origin + direction, color); }
  void WireBox(Vec3 center, Vec3 halfExtents, Quat rotation, Color color = Color::White());
  void WireSphere(Vec3 center, float radius, Color color = Color::White());

  void Clear() { lines_.clear(); }
  const std::vector<GuideLine>& Lines() const { return lines_; }

 private:
  std::vector<GuideLine> lines_;
};

}  // namespace Platform
