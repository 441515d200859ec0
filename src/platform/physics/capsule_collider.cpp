/*
 * Keeps a capsule's radius, height and axis and turns them into a Bullet shape or world triangles.
 * Both go through ScaledDims, so physics and navmesh agree on the scaled size.
 */
#include "platform/physics/capsule_collider.h"

#include <algorithm>

#include "platform/core/entity.h"
#include "platform/core/fields.h"
#include "platform/physics/bullet_bridge.h"
#include "platform/physics/shape_triangles.h"

namespace Platform {

namespace {
// Radius and half cylinder length after scaling: the axis scales the length, the largest
// other axis the radius.
void ScaledDims(float radius, float height, int axis, Vec3 scale, float& r, float& half) {
  Vec3 s(std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z));
  float along = s[axis];
  float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  r = std::max(std::fabs(radius) * across, 1e-4f);
  // Radius 0.5, height 2 along Y and scale (1, 2, 3) give r = 0.5 * 3 = 1.5 and half = 2 * 2 * 0.5
  // - 1.5 = 0.5. A height below two radii leaves half at 0, a sphere.
  half = std::max(std::fabs(height) * along * 0.5f - r, 0.0f);
}
}  // namespace

void CapsuleCollider::SetRadius(float r) {
  if (radius_ == r) return;
  radius_ = r;
  MarkShapeDirty();
}

void CapsuleCollider::SetHeight(float h) {
  if (height_ == h) return;
  height_ = h;
  MarkShapeDirty();
}

void CapsuleCollider::SetDirection(int axis) {
  axis = Clamp(axis, 0, 2);
  if (direction_ == axis) return;
  direction_ = axis;
  MarkShapeDirty();
}

void CapsuleCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v("radius", radius_);
  v("height", height_);
  v("direction", direction_);
  // A loaded file can hold any number here, and ScaledDims uses it as an index.
  direction_ = Clamp(direction_, 0, 2);
}

void CapsuleCollider::BuildShape(ColliderShape& out, Vec3 worldScale, bool) const {
  float r, half;
  ScaledDims(radius_, height_, direction_, worldScale, r, half);
  // Bullet has one class per axis and takes the whole cylinder length without the caps, hence 2 *
  // half.
  if (direction_ == 0)
    out.shape = std::make_unique<btCapsuleShapeX>(r, 2 * half);
  else if (direction_ == 2)
    out.shape = std::make_unique<btCapsuleShapeZ>(r, 2 * half);
  else
    out.shape = std::make_unique<btCapsuleShape>(r, 2 * half);
}

void CapsuleCollider::AppendWorldTriangles(std::vector<Vec3>& out) const {
  Vec3 p;
  Quat q;
  ShapePose(p, q);
  float r, half;
  ScaledDims(radius_, height_, direction_, GetTransform().LossyScale(), r, half);
  AppendCapsuleTriangles(p, q, direction_, r, half, out);
}

}  // namespace Platform
