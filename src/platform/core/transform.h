// Transform: an entity's pose in its parent's space, and the hierarchy of entities.
// World values are derived from the chain of parents on demand.
#pragma once

#include <vector>

#include "platform/core/math.h"

namespace Platform {

class Entity;

class Transform {
 public:
  explicit Transform(Entity* owner) : owner_(owner) {}

  Entity* GetEntity() const { return owner_; }

  // Local pose.
  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; ++version_; }
  Quat LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q) { localRotation_ = q.Normalized(); ++version_; }
  Vec3 LocalEulerAngles() const { return localRotation_.ToEuler(); }
  void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(Quat::Euler(e)); }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; ++version_; }

  // World pose.
  Vec3 Position() const;
  void SetPosition(Vec3 p);
  Quat Rotation() const;
  void SetRotation(Quat q);
  Vec3 EulerAngles() const { return Rotation().ToEuler(); }
  void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
  Vec3 LossyScale() const;
  void SetPositionAndRotation(Vec3 p, Quat q);

  Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
  Vec3 Right() const { return Rotation() * Vec3::Right(); }
  Vec3 Up() const { return Rotation() * Vec3::Up(); }

  Mat4 LocalToWorld() const;
  Mat4 WorldToLocal() const { return LocalToWorld().Inverse(); }
  Vec3 TransformPoint(Vec3 local) const { return LocalToWorld().MultiplyPoint(local); }
  Vec3 InverseTransformPoint(Vec3 world) const { return WorldToLocal().MultiplyPoint(world); }
  Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
  Vec3 InverseTransformDirection(Vec3 world) const { return Rotation().Inverse() * world; }

  void Translate(Vec3 worldDelta) { SetPosition(Position() + worldDelta); }
  // Rotates by Euler degrees about the local axes.
  void Rotate(Vec3 eulerDegrees) { SetLocalRotation(localRotation_ * Quat::Euler(eulerDegrees)); }
  void LookAt(Vec3 worldTarget, Vec3 up = Vec3::Up());

  // Hierarchy.
  Entity* Parent() const { return parent_; }
  const std::vector<Entity*>& Children() const { return children_; }
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Entity* Child(int index) const { return children_.at(static_cast<size_t>(index)); }
  int SiblingIndex() const;
  // Direct child by name, or a path "a/b/c" of names.
  Entity* Find(const std::string& path) const;
  bool IsChildOf(const Entity* ancestor) const;

  // Bumped on every change of the local pose; lets systems notice moved entities cheaply.
  unsigned Version() const { return version_; }

 private:
  friend class Entity;
  friend class Scene;
  Entity* owner_;
  Entity* parent_ = nullptr;
  std::vector<Entity*> children_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  unsigned version_ = 0;
};

}  // namespace Platform
