// NavGeometry: the triangle soup a navmesh is baked from, with one area per triangle.
// Filled from the scene's static colliders, or by hand in tools and tests.
// Depends on core math only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace Platform {

enum class NavArea : uint8_t {
  // Surfaces flat enough to stand on become walkable; steep ones do not.
  Walkable,
  // Blocks the mesh and is never walked on (furniture, walls).
  Obstacle,
};

struct NavGeometry {
  // Three vertices per triangle, counter-clockwise seen from outside.
  std::vector<Vec3> vertices;
  // One per triangle.
  std::vector<NavArea> areas;

  size_t TriangleCount() const { return areas.size(); }
  bool Empty() const { return areas.empty(); }
  void Clear() {
    vertices.clear();
    areas.clear();
  }
  // Appends triangles already in world space (three vertices each).
  void AddTriangles(const std::vector<Vec3>& triangleVertices, NavArea area);
  // An axis-aligned box from its centre and half sizes (level tools, tests).
  void AddBox(Vec3 center, Vec3 halfSize, NavArea area);
};

}  // namespace Platform
