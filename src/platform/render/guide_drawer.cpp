/*
 * Breaks wire shapes into single world-space segments that all pass through Line into one list,
 * which grows until Clear.
 */
#include "platform/render/guide_drawer.h"

#include <cmath>

namespace Platform {

void GuideDrawer::Line(Vec3 a, Vec3 b, Color color) { lines_.push_back({a, b, color}); }

void GuideDrawer::WireBox(Vec3 c, Vec3 h, Quat r, Color color) {
  Vec3 p[8];
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i pick the sign of x, y and z: corner 5 is (+x, -y, +z).
    const Vec3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
    p[i] = c + r * local;
  }
  // Each edge joins two corners whose numbers differ in one bit.
  static const int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                   {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (const auto& e : edges) Line(p[e[0]], p[e[1]], color);
}

void GuideDrawer::WireSphere(Vec3 c, float radius, Color color) {
  constexpr int kSegments = 24;
  for (int axis = 0; axis < 3; ++axis) {
    Vec3 prev{};
    // Runs one step past the last segment to close the circle; the first point has no predecessor.
    for (int i = 0; i <= kSegments; ++i) {
      const float a = 2 * kPi * i / kSegments;
      const float s = std::sin(a) * radius, co = std::cos(a) * radius;
      const Vec3 p = axis == 0 ? Vec3{0, s, co} : axis == 1 ? Vec3{s, 0, co} : Vec3{s, co, 0};
      if (i > 0) Line(c + prev, c + p, color);
      prev = p;
    }
  }
}

}  // namespace Platform
