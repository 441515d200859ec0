/*
 * Holds the settings of a rigid body and turns calls on it into Bullet calls. The Bullet body sits
 * in a record that exists only while the component is registered with the PhysicsWorld. Mass and
 * kinematic changes mark that record dirty for a later rebuild, while gravity, drag and collision
 * detection are written to the existing body by ApplySettings. Velocity, force and pose calls go
 * through LiveBody, which syncs a dirty record first, so they act on an up-to-date body or find
 * none.
 */
#include "platform/physics/rigidbody.h"

#include <algorithm>

#include "platform/core/entity.h"
#include "platform/core/fields.h"
#include "platform/core/world.h"
#include "platform/physics/bullet_bridge.h"
#include "platform/physics/physics_world.h"

namespace Platform {

Rigidbody::~Rigidbody() {
  // Only a live component (so one on an entity of a world) holds a record.
  if (record_)
    if (auto* pw = GetWorld().GetSystem<PhysicsWorld>()) pw->Unregister(*this);
}

void Rigidbody::Fields(FieldVisitor& v) {
  v("mass", mass_);
  v("drag", drag_);
  v("angularDrag", angularDrag_);
  v("useGravity", useGravity_);
  v("isKinematic", isKinematic_);
  v("collisionDetection", collisionDetection_);
}

void Rigidbody::OnEnable() { GetWorld().GetOrAddSystem<PhysicsWorld>().Register(*this); }

// Looks the system up without adding it, so switching a body off never creates a PhysicsWorld.
void Rigidbody::OnDisable() {
  if (!record_) return;
  if (auto* pw = GetWorld().GetSystem<PhysicsWorld>()) pw->Unregister(*this);
}

// Null while there is no record or the body is not in the Bullet world, so callers must check. A
// dirty record triggers a full Sync, even from a const getter, and the record is tested again
// afterwards.
btRigidBody* Rigidbody::LiveBody() const {
  if (!record_) return nullptr;
  if (record_->dirty)
    if (auto* pw = GetWorld().GetSystem<PhysicsWorld>()) pw->Sync();
  return record_ && record_->inWorld ? record_->rb.get() : nullptr;
}

// Bullet treats mass 0 as static, hence the floor. Clamping before the comparison means a second
// SetMass(0) finds 0.0001 already stored and marks nothing.
void Rigidbody::SetMass(float m) {
  m = std::max(m, 1e-4f);
  if (mass_ == m) return;
  mass_ = m;
  if (record_)
    if (auto* pw = GetWorld().GetSystem<PhysicsWorld>()) pw->MarkBodyDirty(*this);
}

void Rigidbody::SetKinematic(bool k) {
  if (isKinematic_ == k) return;
  isKinematic_ = k;
  if (record_)
    if (auto* pw = GetWorld().GetSystem<PhysicsWorld>()) pw->MarkBodyDirty(*this);
}

void Rigidbody::SetUseGravity(bool g) {
  if (useGravity_ == g) return;
  useGravity_ = g;
  if (record_ && record_->rb)
    if (auto* pw = GetWorld().GetSystem<PhysicsWorld>()) {
      ApplySettings(pw->Gravity());
      // A sleeping body gets no gravity from Bullet, so without this it would stay hanging where
      // it rests.
      record_->rb->activate(true);
    }
}

void Rigidbody::SetCollisionDetection(CollisionDetection c) {
  if (collisionDetection_ == c) return;
  collisionDetection_ = c;
  if (record_ && record_->rb)
    if (auto* pw = GetWorld().GetSystem<PhysicsWorld>()) ApplySettings(pw->Gravity());
}

// Safe to call repeatedly, as both branches write every value. For drag 1 the damping is 1 / 2 =
// 0.5, so half the speed is left after a second; drag 3 gives 0.75 and leaves a quarter.
void Rigidbody::ApplySettings(Vec3 worldGravity) {
  // A body waiting for its rebuild may point at a freed shape; the rebuild applies settings.
  if (!record_ || !record_->rb || record_->dirty) return;
  btRigidBody& rb = *record_->rb;
  bool gravity = useGravity_ && !isKinematic_;
  if (gravity) {
    rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(ToBt(worldGravity));
  } else {
    // Without the flag, Bullet's world would put its own gravity back on the body when that is
    // next set.
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(btVector3(0, 0, 0));
  }
  // Drag as a per-second loss, close to v / (1 + drag * dt) at small steps.
  rb.setDamping(std::clamp(drag_ / (1 + drag_), 0.0f, 1.0f), std::clamp(angularDrag_ / (1 + angularDrag_), 0.0f, 1.0f));
  if (collisionDetection_ == CollisionDetection::Continuous && rb.getCollisionShape()) {
    btVector3 mn, mx;
    rb.getCollisionShape()->getAabb(btTransform::getIdentity(), mn, mx);
    btVector3 ext = mx - mn;
    // The thinnest side decides when a move needs a sweep: at 0.2 the threshold is 0.1 and the
    // swept radius 0.08. The 0.01 floor keeps flat shapes from reaching a threshold of 0, which
    // turns sweeping off.
    float smallest = std::max(std::min(ext.x(), std::min(ext.y(), ext.z())), 0.01f);
    rb.setCcdMotionThreshold(smallest * 0.5f);
    rb.setCcdSweptSphereRadius(smallest * 0.4f);
  } else {
    rb.setCcdMotionThreshold(0);
    rb.setCcdSweptSphereRadius(0);
  }
}

Vec3 Rigidbody::Velocity() const {
  btRigidBody* rb = LiveBody();
  if (!rb) return pendingVelocity_;
  return FromBt(rb->getLinearVelocity());
}

// Without a live body the value is kept and Velocity returns it. A zero velocity does not wake a
// sleeping body.
void Rigidbody::SetVelocity(Vec3 v) {
  btRigidBody* rb = LiveBody();
  if (!rb) {
    pendingVelocity_ = v;
    return;
  }
  if (isKinematic_) return;
  rb->setLinearVelocity(ToBt(v));
  if (v.SqrLength() > 0) rb->activate(true);
}

Vec3 Rigidbody::AngularVelocity() const {
  btRigidBody* rb = LiveBody();
  return rb ? FromBt(rb->getAngularVelocity()) : Vec3{};
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
  btRigidBody* rb = LiveBody();
  if (!rb || isKinematic_) return;
  rb->setAngularVelocity(ToBt(w));
  if (w.SqrLength() > 0) rb->activate(true);
}

Vec3 Rigidbody::PointVelocity(Vec3 worldPoint) const {
  btRigidBody* rb = LiveBody();
  if (!rb) return {};
  // Bullet wants the point relative to the centre of mass, in world axes, and adds the spin's
  // share there to the linear velocity.
  return FromBt(rb->getVelocityInLocalPoint(ToBt(worldPoint) - rb->getCenterOfMassPosition()));
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
  btRigidBody* rb = LiveBody();
  if (!rb || isKinematic_) return;
  btVector3 f = ToBt(force);
  btVector3 rel = ToBt(worldPoint) - rb->getCenterOfMassPosition();
  // Forces gather until the step, impulses change the velocity at once. The two mass-free modes
  // multiply by mass because Bullet divides by it: acceleration 3 on mass 2 becomes force 6, which
  // gives 3 again.
  switch (mode) {
    case ForceMode::Force: rb->applyForce(f, rel); break;
    case ForceMode::Acceleration: rb->applyForce(f * mass_, rel); break;
    case ForceMode::Impulse: rb->applyImpulse(f, rel); break;
    case ForceMode::VelocityChange: rb->applyImpulse(f * mass_, rel); break;
  }
  rb->activate(true);
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  btRigidBody* rb = LiveBody();
  if (!rb || isKinematic_) return;
  // Pushing at the centre of mass makes the lever arm zero, so no spin results.
  AddForceAtPosition(force, FromBt(rb->getCenterOfMassPosition()), mode);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
  btRigidBody* rb = LiveBody();
  if (!rb || isKinematic_) return;
  btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force: rb->applyTorque(t); break;
    case ForceMode::Acceleration: rb->applyTorque(t * mass_); break;
    case ForceMode::Impulse: rb->applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange: rb->applyTorqueImpulse(t * mass_); break;
  }
  rb->activate(true);
}

void Rigidbody::SetPosition(Vec3 p) {
  GetTransform().SetPosition(p);
  if (btRigidBody* rb = LiveBody()) {
    // The offset leads from the entity's pose to that of the Bullet body.
    btTransform t = ToBt(p, GetTransform().Rotation()) * record_->offset;
    rb->setWorldTransform(t);
    // A dynamic body jumps without blending from its old place. A kinematic one keeps the old
    // transform, since Bullet derives its velocity from the difference between the two.
    if (!isKinematic_) rb->setInterpolationWorldTransform(t);
    rb->activate(true);
  }
}

// False when there is no live body.
bool Rigidbody::IsSleeping() const {
  btRigidBody* rb = LiveBody();
  return rb && !rb->isActive();
}

void Rigidbody::WakeUp() {
  if (btRigidBody* rb = LiveBody()) rb->activate(true);
}

}  // namespace Platform
