/*
 * Ties a collider component to the physics world: enabling registers it, disabling or destroying
 * it unregisters it, and the record pointer tells whether it is registered. Setters ignore equal
 * values and otherwise only flag a change, which the world applies at its next sync.
 */
#include "platform/physics/collider.h"

#include <atomic>

#include "platform/core/entity.h"
#include "platform/core/fields.h"
#include "platform/core/world.h"
#include "platform/physics/bullet_bridge.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace Platform {

namespace {
std::atomic<uint64_t> g_nextSerial{1};
}

Collider::Collider() : serial_(g_nextSerial++) {}

Collider::~Collider() {
  // Normally gone in OnDisable; a collider destroyed outside the lifecycle still unhooks.
  // Only a live component (so one on an entity of a world) holds a record.
  if (record_)
    if (auto* pw = GetWorld().GetSystem<PhysicsWorld>()) pw->Unregister(*this);
}

void Collider::Fields(FieldVisitor& v) {
  v("center", center_);
  v("isTrigger", isTrigger_);
}

void Collider::OnEnable() { GetWorld().GetOrAddSystem<PhysicsWorld>().Register(*this); }

void Collider::OnDisable() {
  if (!record_) return;
  if (auto* pw = GetWorld().GetSystem<PhysicsWorld>()) pw->Unregister(*this);
}

void Collider::SetTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  MarkShapeDirty();
}

void Collider::SetCenter(Vec3 c) {
  if (center_ == c) return;
  center_ = c;
  OnShapeChanged();
}

// Does nothing without a record: an unregistered collider gets its shape built from its current
// values once it is enabled.
void Collider::MarkShapeDirty() {
  if (!record_) return;
  if (auto* pw = GetWorld().GetSystem<PhysicsWorld>()) pw->MarkShapeDirty(*this);
}

// Searches from the collider's own entity upwards, so the nearest live body wins over one further
// up.
Rigidbody* Collider::AttachedRigidbody() const {
  for (const Entity* e = &GetEntity(); e; e = e->Parent())
    for (auto& c : e->Components())
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->IsLive()) return rb;
  return nullptr;
}

// Centre (0, 1, 0) at scale 2 lies 2 units along the entity's own up axis, turning with it.
void Collider::ShapePose(Vec3& position, Quat& rotation) const {
  const Transform& t = GetTransform();
  rotation = t.Rotation();
  position = t.Position() + rotation * Scale(center_, t.LossyScale());
}

}  // namespace Platform
