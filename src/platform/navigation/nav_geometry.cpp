/*
 * Appends triangles to the soup while keeping its two arrays in step: three vertices go in for
 * each area, so triangle t owns vertices 3t to 3t + 2.
 */
#include "platform/navigation/nav_geometry.h"

namespace Platform {

void NavGeometry::AddTriangles(const std::vector<Vec3>& triangleVertices, NavArea area) {
  // Integer division drops leftover vertices: 7 give 2 triangles and 6 are copied. A stray one
  // would shift later triangles off their areas.
  size_t count = triangleVertices.size() / 3;
  vertices.insert(vertices.end(), triangleVertices.begin(),
                  triangleVertices.begin() + static_cast<std::ptrdiff_t>(count * 3));
  areas.insert(areas.end(), count, area);
}

void NavGeometry::AddBox(Vec3 c, Vec3 h, NavArea area) {
  const Vec3 p[8] = {
      {c.x - h.x, c.y - h.y, c.z - h.z}, {c.x + h.x, c.y - h.y, c.z - h.z},
      {c.x + h.x, c.y - h.y, c.z + h.z}, {c.x - h.x, c.y - h.y, c.z + h.z},
      {c.x - h.x, c.y + h.y, c.z - h.z}, {c.x + h.x, c.y + h.y, c.z - h.z},
      {c.x + h.x, c.y + h.y, c.z + h.z}, {c.x - h.x, c.y + h.y, c.z + h.z},
  };
  // Each face as two triangles, wound counter-clockwise seen from outside (Y up).
  static const int kFaces[6][4] = {
      {4, 7, 6, 5},  // top
      {0, 1, 2, 3},  // bottom
      {0, 4, 5, 1},  // -z
      {2, 6, 7, 3},  // +z
      {0, 3, 7, 4},  // -x
      {1, 5, 6, 2},  // +x
  };
  for (const auto& f : kFaces) {
    // Splits the quad along its first diagonal: the top becomes 4, 7, 6 and 4, 6, 5.
    vertices.insert(vertices.end(), {p[f[0]], p[f[1]], p[f[2]], p[f[0]], p[f[2]], p[f[3]]});
    areas.insert(areas.end(), 2, area);
  }
}

}  // namespace Platform
