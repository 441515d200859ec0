/*
 * Builds the Bullet sphere and a coarse triangle surface from the same size, the absolute radius
 * times the largest absolute scale axis, so both stay round under uneven or mirrored scale.
 */
#include "platform/physics/sphere_collider.h"

#include <algorithm>

#include "platform/core/entity.h"
#include "platform/core/fields.h"
#include "platform/physics/bullet_bridge.h"
#include "platform/physics/shape_triangles.h"

namespace Platform {

namespace {
float MaxAxis(Vec3 s) { return std::max(std::fabs(s.x), std::max(std::fabs(s.y), std::fabs(s.z))); }
}  // namespace

void SphereCollider::SetRadius(float r) {
  if (radius_ == r) return;
  radius_ = r;
  MarkShapeDirty();
}

void SphereCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v("radius", radius_);
}

void SphereCollider::BuildShape(ColliderShape& out, Vec3 worldScale, bool) const {
  // Radius 0.5 under scale (1, -3, 2) gives 1.5; a zero radius or scale still gives 1e-4.
  out.shape = std::make_unique<btSphereShape>(std::max(std::fabs(radius_) * MaxAxis(worldScale), 1e-4f));
}

void SphereCollider::AppendWorldTriangles(std::vector<Vec3>& out) const {
  Vec3 p;
  Quat q;
  ShapePose(p, q);
  AppendCapsuleTriangles(p, q, 1, std::fabs(radius_) * MaxAxis(GetTransform().LossyScale()), 0, out);
}

}  // namespace Platform
