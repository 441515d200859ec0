// SphereCollider: a sphere of `radius` around `center` (scaled by the largest scale axis).
#pragma once

#include "platform/physics/collider.h"

namespace Platform {

class SphereCollider : public Collider {
 public:
  SphereCollider() = default;
  float Radius() const { return radius_; }
  void SetRadius(float r);
  void AppendWorldTriangles(std::vector<Vec3>& out) const override;
  void BuildShape(ColliderShape& out, Vec3 worldScale, bool forDynamicBody) const override;
  void Fields(FieldVisitor& v) override;

 private:
  float radius_ = 0.5f;
};

}  // namespace Platform
