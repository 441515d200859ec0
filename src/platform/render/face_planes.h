// FacePlanes: the planes of a small, flat-faced mesh (a box and the like), in its own space.
// A light adds nothing to a face turned from it, so a draw whose every face the eye can see
// is turned from a light may be drawn without that light: the same picture, less work.
// Depends on core (math, mesh data).
#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/core/mesh_data.h"

namespace Platform {

class FacePlanes {
 public:
  static constexpr size_t kMaxTriangles = 64;

  // Usable only for a mesh of at most kMaxTriangles triangles whose normals are its faces'.
  void Build(const MeshData& mesh);
  bool Usable() const { return usable_; }
  // Whether every face seen from `eye` (in mesh space) is turned from the light: one that
  // shines towards `toLight` when `directional`, else from the point `light`.
  bool TurnedFrom(Vec3 eye, bool directional, Vec3 toLight, Vec3 light) const;

 private:
  struct Face {
    Vec3 normal;
    Vec3 corners[3];
  };
  std::vector<Face> faces_;
  bool usable_ = false;
};

}  // namespace Platform
