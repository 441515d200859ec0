// CapsuleCollider: a capsule of total `height` (caps included) and `radius` along a local axis
// ("direction": 0 = X, 1 = Y, 2 = Z) around `center`.
#pragma once

#include "platform/physics/collider.h"

namespace Platform {

class CapsuleCollider : public Collider {
 public:
  CapsuleCollider() = default;
  float Radius() const { return radius_; }
  void SetRadius(float r);
  float Height() const { return height_; }
  void SetHeight(float h);
  int Direction() const { return direction_; }
  void SetDirection(int axis);
  void AppendWorldTriangles(std::vector<Vec3>& out) const override;
  void BuildShape(ColliderShape& out, Vec3 worldScale, bool forDynamicBody) const override;
  void Fields(FieldVisitor& v) override;

 private:
  float radius_ = 0.5f;
  float height_ = 2;
  int direction_ = 1;
};

}  // namespace Platform
