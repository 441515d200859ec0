/*
 * Keeps a box's size and turns it, with the world scale applied, into a Bullet shape for physics
 * or into world triangles for geometry users such as the navmesh.
 */
#include "platform/physics/box_collider.h"

#include <algorithm>

#include "platform/core/entity.h"
#include "platform/core/fields.h"
#include "platform/physics/bullet_bridge.h"
#include "platform/physics/shape_triangles.h"

namespace Platform {

void BoxCollider::SetSize(Vec3 s) {
  if (size_ == s) return;
  size_ = s;
  MarkShapeDirty();
}

void BoxCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v("size", size_);
}

void BoxCollider::BuildShape(ColliderShape& out, Vec3 worldScale, bool) const {
  Vec3 half = Scale(size_, worldScale) * 0.5f;
  // Mirrored scales give negative extents and flat boxes zero ones; both end up at 0.0001 or more.
  half = Vec3(std::max(std::fabs(half.x), 1e-4f), std::max(std::fabs(half.y), 1e-4f), std::max(std::fabs(half.z), 1e-4f));
  auto box = std::make_unique<btBoxShape>(ToBt(half));
  // The default margin would round thin boxes (planks, shutters) into nothing.
  float smallest = std::min(half.x, std::min(half.y, half.z));
  // A plank 0.04 thick has a half extent of 0.02 and gets a margin of 0.01.
  if (smallest < 0.08f) box->setMargin(smallest * 0.5f);
  out.shape = std::move(box);
}

void BoxCollider::AppendWorldTriangles(std::vector<Vec3>& out) const {
  Vec3 p;
  Quat q;
  ShapePose(p, q);
  Vec3 s = GetTransform().LossyScale();
  Vec3 half = Scale(size_, Vec3(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z))) * 0.5f;
  AppendBoxTriangles(p, q, half, out);
}

}  // namespace Platform
