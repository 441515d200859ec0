// Rigidbody: makes its entity (and the colliders on it and its children) a simulated body.
// Dynamic bodies write their pose back to the entity after each physics step; kinematic bodies
// follow the entity's world pose (also when a parent moves) and push dynamic ones.
// Depends on core; Bullet stays in the physics world.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

class btRigidBody;

namespace Platform {

struct BodyRecord;

enum class CollisionDetection { Discrete = 0, Continuous = 1 };
// Force: over the next step (N); Impulse: at once (N s); VelocityChange: at once, mass ignored;
// Acceleration: over the next step, mass ignored.
enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 3 };

class Rigidbody : public Component {
 public:
  Rigidbody() = default;
  ~Rigidbody() override;

  float Mass() const { return mass_; }
  void SetMass(float m);
  bool IsKinematic() const { return isKinematic_; }
  void SetKinematic(bool k);
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool g);
  CollisionDetection GetCollisionDetection() const { return collisionDetection_; }
  void SetCollisionDetection(CollisionDetection c);
  float Drag() const { return drag_; }
  float AngularDrag() const { return angularDrag_; }

  Vec3 Velocity() const;
  void SetVelocity(Vec3 v);
  Vec3 AngularVelocity() const;  // radians per second
  void SetAngularVelocity(Vec3 w);
  // World-space velocity of the body at a world point.
  Vec3 PointVelocity(Vec3 worldPoint) const;

  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

  // Moves the body and its entity now (no sweep).
  void SetPosition(Vec3 p);
  bool IsSleeping() const;
  void WakeUp();

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  // Used by the physics world.
  BodyRecord* Record() const { return record_; }
  void SetRecord(BodyRecord* r) { record_ = r; }
  // Pushes gravity, damping and continuous detection to Bullet.
  void ApplySettings(Vec3 worldGravity);
  // The Bullet body, rebuilt first if a change is pending; null when not simulated.
  btRigidBody* LiveBody() const;
  Vec3 TakePendingVelocity() { Vec3 v = pendingVelocity_; pendingVelocity_ = {}; return v; }

 private:
  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool isKinematic_ = false;
  bool useGravity_ = true;
  CollisionDetection collisionDetection_ = CollisionDetection::Discrete;
  // Velocity asked for before the body exists in Bullet.
  Vec3 pendingVelocity_{};
  BodyRecord* record_ = nullptr;
};

}  // namespace Platform
