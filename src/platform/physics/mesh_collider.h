// MeshCollider: the triangles of the entity's mesh (its MeshProvider component), taken when the
// collider becomes live or RefreshMesh() is called. On a moving body (or with `convex`) the
// shape is the mesh's convex hull. Without a mesh it collides with nothing.
#pragma once

#include "platform/physics/collider.h"

namespace Platform {

class MeshCollider : public Collider {
 public:
  MeshCollider() = default;
  bool Convex() const { return convex_; }
  void SetConvex(bool c);
  // True when the entity offers mesh data with at least one triangle.
  bool HasMesh() const;
  void AppendWorldTriangles(std::vector<Vec3>& out) const override;
  void BuildShape(ColliderShape& out, Vec3 worldScale, bool forDynamicBody) const override;
  void Fields(FieldVisitor& v) override;
  // Takes the entity's mesh again at the next physics sync.
  void RefreshMesh() { MarkShapeDirty(); }

 private:
  bool convex_ = false;
};

}  // namespace Platform
