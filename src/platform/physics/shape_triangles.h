// Internal to the physics module: coarse world-space surfaces of the primitive shapes.
#pragma once

#include <vector>

#include "platform/core/math.h"

namespace Platform {

// A box of half-extents `half` posed at (position, rotation).
void AppendBoxTriangles(Vec3 position, Quat rotation, Vec3 half, std::vector<Vec3>& out);
// A capsule along the rotated local `axis` (0 X, 1 Y, 2 Z) whose cylinder part is
// 2 * halfLength long; halfLength 0 gives a sphere.
void AppendCapsuleTriangles(Vec3 position, Quat rotation, int axis, float radius, float halfLength,
                            std::vector<Vec3>& out);

}  // namespace Platform
