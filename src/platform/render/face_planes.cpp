#include "platform/render/face_planes.h"

namespace Platform {

void FacePlanes::Build(const MeshData& mesh) {
  faces_.clear();
  usable_ = false;
  if (mesh.TriangleCount() == 0 || mesh.TriangleCount() > kMaxTriangles || mesh.normals.size() != mesh.positions.size())
    return;
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    Face f;
    for (int k = 0; k < 3; ++k) {
      const uint32_t v = mesh.indices[i + static_cast<size_t>(k)];
      if (v >= mesh.positions.size()) return;
      f.corners[k] = mesh.positions[v];
    }
    // Counter-clockwise seen from outside: in our frame the cross product points inwards.
    const Vec3 n = -Cross(f.corners[1] - f.corners[0], f.corners[2] - f.corners[0]);
    if (n.SqrLength() < 1e-12f) continue;  // a sliver covers no pixel
    f.normal = n.Normalized();
    // Lit by its vertex normals: they must be the face's own.
    for (int k = 0; k < 3; ++k) {
      const Vec3 vn = mesh.normals[mesh.indices[i + static_cast<size_t>(k)]];
      if (vn.SqrLength() < 1e-12f || Dot(vn.Normalized(), f.normal) < 0.999f) return;
    }
    faces_.push_back(f);
  }
  usable_ = !faces_.empty();
}

bool FacePlanes::TurnedFrom(Vec3 eye, bool directional, Vec3 toLight, Vec3 light) const {
  if (!usable_) return false;
  for (const Face& f : faces_) {
    if (Dot(f.normal, eye - f.corners[0]) <= 0) continue;  // culled: its back is to the eye
    if (directional) {
      if (Dot(f.normal, toLight) > 0) return false;
    } else {
      for (const Vec3& c : f.corners)
        if (Dot(f.normal, light - c) > 0) return false;
    }
  }
  return true;
}

}  // namespace Platform
