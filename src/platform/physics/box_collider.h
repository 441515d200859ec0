// BoxCollider: a box of `size` around `center`, in the entity's local space.
#pragma once

#include "platform/physics/collider.h"

namespace Platform {

class BoxCollider : public Collider {
 public:
  BoxCollider() = default;
  Vec3 Size() const { return size_; }
  void SetSize(Vec3 s);
  void AppendWorldTriangles(std::vector<Vec3>& out) const override;
  void BuildShape(ColliderShape& out, Vec3 worldScale, bool forDynamicBody) const override;
  void Fields(FieldVisitor& v) override;

 private:
  Vec3 size_{1, 1, 1};
};

}  // namespace Platform
