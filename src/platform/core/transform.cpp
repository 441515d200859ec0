/*
 * Derives world poses from local ones by walking up the parents on each call; nothing is cached,
 * so a moved ancestor shows at once and cost grows with depth. World setters convert into the
 * parent's space and store through the local setters, which bump the version.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/entity.h"

namespace Platform {

Vec3 Transform::Position() const {
  if (!parent_) return localPosition_;
  return parent_->GetTransform().LocalToWorld().MultiplyPoint(localPosition_);
}

void Transform::SetPosition(Vec3 p) {
  if (!parent_) {
    SetLocalPosition(p);
  } else {
    SetLocalPosition(parent_->GetTransform().WorldToLocal().MultiplyPoint(p));
  }
}

Quat Transform::Rotation() const {
  Quat q = localRotation_;
  for (Entity* p = parent_; p; p = p->GetTransform().parent_) q = p->GetTransform().localRotation_ * q;
  return q;
}

void Transform::SetRotation(Quat q) {
  if (!parent_) {
    SetLocalRotation(q);
  } else {
    // World rotation is parent * local, so local is inverse(parent) * q.
    SetLocalRotation(parent_->GetTransform().Rotation().Inverse() * q);
  }
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
  SetPosition(p);
  SetRotation(q);
}

Vec3 Transform::LossyScale() const {
  Vec3 s = localScale_;
  // Multiplies scales alone and leaves rotations out, so the result is only approximate under a
  // rotated parent with uneven scale.
  for (Entity* p = parent_; p; p = p->GetTransform().parent_) s = Scale(s, p->GetTransform().localScale_);
  return s;
}

Mat4 Transform::LocalToWorld() const {
  Mat4 m = Mat4::TRS(localPosition_, localRotation_, localScale_);
  for (Entity* p = parent_; p; p = p->GetTransform().parent_) {
    const Transform& t = p->GetTransform();
    m = Mat4::TRS(t.localPosition_, t.localRotation_, t.localScale_) * m;
  }
  return m;
}

void Transform::LookAt(Vec3 worldTarget, Vec3 up) {
  Vec3 dir = worldTarget - Position();
  // Closer than 1e-6 units there is no usable direction, so the rotation stays.
  if (dir.SqrLength() < 1e-12f) return;
  SetRotation(Quat::LookRotation(dir, up));
}

int Transform::SiblingIndex() const {
  if (!parent_) return 0;
  const auto& c = parent_->GetTransform().children_;
  return static_cast<int>(std::find(c.begin(), c.end(), owner_) - c.begin());
}

Entity* Transform::Find(const std::string& path) const {
  size_t slash = path.find('/');
  std::string head = path.substr(0, slash);
  for (Entity* c : children_) {
    if (c->Name() != head || c->IsDestroyRequested()) continue;
    if (slash == std::string::npos) return c;
    // Siblings may share a name: for "a/b", a first "a" without a "b" is passed over and the next
    // "a" is tried.
    if (Entity* deeper = c->GetTransform().Find(path.substr(slash + 1))) return deeper;
  }
  return nullptr;
}

bool Transform::IsChildOf(const Entity* ancestor) const {
  // Starts at the owner, so an entity counts as its own child.
  for (const Entity* e = owner_; e; e = e->Parent())
    if (e == ancestor) return true;
  return false;
}

}  // namespace Platform
