// Collider: the base of every collision shape on an entity (box, sphere, capsule, mesh, and the
// character body's capsule). A collider sits on its entity's layer, moves with the entity and,
// when an entity up its chain of parents carries a live Rigidbody, moves with that body.
// Triggers take part in queries (and report contacts with moving bodies) but never push
// anything. Contacts are only reported where a dynamic body is involved: fixed colliders,
// kinematic bodies and the character body do not touch each other.
// Depends on core (Component, math); Bullet stays behind the physics world.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace Platform {

class PhysicsWorld;
class Rigidbody;
struct ColliderShape;
struct ColliderRecord;

class Collider : public Component {
 public:
  ~Collider() override;

  bool IsTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);
  // Offset of the shape's centre in the entity's local space.
  Vec3 Center() const { return center_; }
  void SetCenter(Vec3 c);

  // The live rigid body this collider moves with (its own entity's or a parent's), or null.
  Rigidbody* AttachedRigidbody() const;
  // The character body's own capsule (navigation bakes skip it).
  virtual bool IsCharacterBody() const { return false; }

  // World-space triangles of the collider's surface, three vertices per triangle, outward
  // facing (counter-clockwise seen from outside). Curved shapes come as coarse polyhedra.
  virtual void AppendWorldTriangles(std::vector<Vec3>& out) const = 0;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  // Used by the physics world.
  // Builds the Bullet shape for `worldScale` (the entity's lossy scale); `forDynamicBody` asks
  // for a shape a moving body may carry (mesh colliders become convex hulls).
  virtual void BuildShape(ColliderShape& out, Vec3 worldScale, bool forDynamicBody) const = 0;
  ColliderRecord* Record() const { return record_; }
  // World pose of the shape's centre (the entity's scale applies to the centre offset only;
  // shapes are built already scaled).
  virtual void ShapePose(Vec3& position, Quat& rotation) const;
  void SetRecord(ColliderRecord* r) { record_ = r; }
  // A unique id for contact bookkeeping (pointers may be reused).
  uint64_t SerialId() const { return serial_; }

 protected:
  Collider();
  // Call when a shape value changes so the world rebuilds the shape.
  void MarkShapeDirty();
  // A size or the centre changed; by default the shape is rebuilt at the next sync.
  virtual void OnShapeChanged() { MarkShapeDirty(); }

  Vec3 center_{};
  bool isTrigger_ = false;

 private:
  ColliderRecord* record_ = nullptr;
  uint64_t serial_ = 0;
};

}  // namespace Platform
