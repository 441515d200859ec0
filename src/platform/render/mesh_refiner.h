// MeshRefiner: splits a mesh's triangles until its edges are short enough, in world space, for
// lighting worked out per vertex to follow a lamp's falloff: near a lamp an edge may be only a
// fraction of its distance to the lamp long, elsewhere `maxEdge`. An edge is split or kept by
// its own ends alone, at the same midpoint from either end, so faces that meet along an edge
// split it at the same points and the refined mesh opens no cracks. Depends on core.
#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/core/mesh_data.h"

namespace Platform {

struct RefineLamp {
  Vec3 position;
  float range = 0;
};

struct RefineRule {
  Mat4 toWorld = Mat4::Identity();  // the mesh's space to the world's
  float maxEdge = 1.0f;             // away from the lamps (or everywhere, with none)
  float minEdge = 0.3f;             // never split finer than this
  float nearFactor = 0.6f;          // within a lamp's range: at most this times the distance to it
  std::vector<RefineLamp> lamps;
  // Stops before a round of splitting would take the mesh past this, so a huge mesh or scale
  // cannot make a huge mesh (some edges then stay longer than the rule asks).
  size_t maxTriangles = 20000;
};

class MeshRefiner {
 public:
  static MeshData Refine(const MeshData& in, const RefineRule& rule);
  // Whether Refine would split anything at all.
  static bool NeedsRefining(const MeshData& in, const RefineRule& rule);
};

}  // namespace Platform
