#include "platform/physics/shape_triangles.h"

namespace Platform {

void AppendBoxTriangles(Vec3 position, Quat rotation, Vec3 half, std::vector<Vec3>& out) {
  auto corner = [&](int i) {
    Vec3 local((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
    return position + rotation * local;
  };
  // Each face as a quad of corner indices, counter-clockwise seen from outside.
  static const int kFaces[6][4] = {{1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3},
                                   {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 2, 3, 1}};
  for (const auto& f : kFaces) {
    Vec3 a = corner(f[0]), b = corner(f[1]), c = corner(f[2]), d = corner(f[3]);
    out.push_back(a); out.push_back(b); out.push_back(c);
    out.push_back(a); out.push_back(c); out.push_back(d);
  }
}

void AppendCapsuleTriangles(Vec3 position, Quat rotation, int axis, float radius, float halfLength,
                            std::vector<Vec3>& out) {
  constexpr int kSlices = 12;
  constexpr int kRings = 6;  // per hemisphere
  // Local frame with the capsule's axis as "up".
  auto toLocal = [&](Vec3 p) {
    Vec3 l;
    if (axis == 0) l = Vec3(p.y, -p.x, p.z);
    else if (axis == 2) l = Vec3(p.x, p.z, -p.y);
    else l = p;
    return position + rotation * l;
  };
  auto vertex = [&](int ring, int slice) {
    // ring 0 = top pole .. 2*kRings+1 = bottom pole; the two middle rings are the equators.
    float lat;
    float offset;
    if (ring <= kRings) {
      lat = kPi * 0.5f * (1.0f - static_cast<float>(ring) / kRings);
      offset = halfLength;
    } else {
      lat = -kPi * 0.5f * static_cast<float>(ring - kRings - 1) / kRings;
      offset = -halfLength;
    }
    float lon = 2 * kPi * static_cast<float>(slice) / kSlices;
    float c = std::cos(lat);
    Vec3 p(radius * c * std::sin(lon), radius * std::sin(lat) + offset, radius * c * std::cos(lon));
    return toLocal(p);
  };
  const int rings = 2 * kRings + 1;
  for (int r = 0; r < rings; ++r) {
    // A sphere has no cylinder band between the two equators.
    if (r == kRings && halfLength <= 0) continue;
    for (int s = 0; s < kSlices; ++s) {
      Vec3 a = vertex(r, s), b = vertex(r + 1, s), c = vertex(r + 1, s + 1), d = vertex(r, s + 1);
      // Skip the degenerate halves at the poles.
      if (r != 0) { out.push_back(a); out.push_back(b); out.push_back(d); }
      if (r != rings - 1) { out.push_back(b); out.push_back(c); out.push_back(d); }
    }
  }
}

}  // namespace Platform
