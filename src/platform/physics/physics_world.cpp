/*
 * Keeps a Bullet world in step with the entities' colliders and rigid bodies and answers ray and
 * overlap queries on it. Registration and change marks only queue work; Sync then builds shapes,
 * hands each collider to its owning body or to a fixed object of its own, and rebuilds changed
 * bodies. FixedStep syncs, pushes moved entities into Bullet, simulates, writes dynamic poses back
 * and last tells scripts about new contacts. Queries sync first too. Records join the two sides:
 * Bullet objects reach them through user pointers, components through SetRecord.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <new>

#include "platform/core/entity.h"
#include "platform/core/script.h"
#include "platform/core/world.h"
#include "platform/physics/character_body.h"
#include "platform/physics/contact_info.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/rigidbody.h"

namespace Platform {

namespace {

// Manifold points this close count as touching when a contact starts; once touching, a pair
// stays so while Bullet keeps any point for it (no event storms from resting jitter).
constexpr float kTouchSlop = 0.001f;

// Mirrored entities have negative scale, but shape sizes must be positive: (-2, 1, 1) becomes (2,
// 1, 1).
Vec3 AbsScale(Vec3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

// Tolerates rounding in the scale worked out through the parents, so a shape is not rebuilt for a
// difference below 0.00001 on each axis.
bool SameScale(Vec3 a, Vec3 b) {
  return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f && std::fabs(a.z - b.z) < 1e-5f;
}

btTransform ShapeTransform(const Collider& c) {
  Vec3 p;
  Quat q;
  c.ShapePose(p, q);
  return ToBt(p, q);
}

// Bullet wants the offset from the centre of mass in world axes, despite the method's name, and
// adds the spin's share to the linear velocity. Objects that are not rigid bodies count as
// standing still.
Vec3 VelocityAt(const btCollisionObject* o, const btVector3& point) {
  if (const btRigidBody* rb = btRigidBody::upcast(o))
    return FromBt(rb->getVelocityInLocalPoint(point - rb->getCenterOfMassPosition()));
  return {};
}

// Tells one side of a new contact. The stored values are seen from side A, so side B gets the
// normal and relative velocity negated. Scripts on the collider's entity hear it first, then those
// on its body's entity if that is another one: a collider on a child of the body reaches both.
void SendContact(Collider& self, Collider& other, const PhysicsWorld::Impl::NewContact& c, bool sideA) {
  ContactInfo info;
  info.thisCollider = &self;
  info.collider = &other;
  info.entity = &other.GetEntity();
  info.rigidbody = other.AttachedRigidbody();
  info.point = c.point;
  info.normal = sideA ? c.normalOnA : -c.normalOnA;
  info.relativeVelocity = sideA ? c.relativeVelocity : -c.relativeVelocity;
  Entity* targets[2] = {&self.GetEntity(), nullptr};
  if (Rigidbody* rb = self.AttachedRigidbody(); rb && &rb->GetEntity() != targets[0])
    targets[1] = &rb->GetEntity();
  for (Entity* e : targets) {
    if (!e) continue;
    // By index: a handler may add components.
    for (size_t i = 0; i < e->Components().size(); ++i) {
      auto* s = dynamic_cast<Script*>(e->Components()[i].get());
      if (s && s->IsLive() && s->Overrides(kHookContactBegin)) s->OnContactBegin(info);
    }
  }
}

}  // namespace

// Folds the transform version and address of the entity and its ancestors into one number, so a
// moved parent or a new parent changes it too. FixedStep compares it with the stored stamp to skip
// entities that have not moved.
uint64_t PoseStamp(const Entity& e) {
  uint64_t h = 1469598103934665603ull;
  for (const Entity* p = &e; p; p = p->Parent()) {
    h = (h ^ p->GetTransform().Version()) * 1099511628211ull;
    h = (h ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))) * 1099511628211ull;
  }
  return h;
}

// Finds the collider behind a Bullet object. A body's child index matches its `children` list
// because RebuildBody fills the compound in that order. A body with one child has no compound, so
// its index may be -1 or mean something else; the fallback to the first child is then the right
// answer.
ColliderRecord* ResolveCollider(const btCollisionObject* object, int childIndex) {
  if (!object) return nullptr;
  if (object->getUserIndex() == kOwnerCollider)
    return static_cast<ColliderRecord*>(object->getUserPointer());
  if (object->getUserIndex() == kOwnerBody) {
    auto* b = static_cast<BodyRecord*>(object->getUserPointer());
    if (b->children.empty()) return nullptr;
    if (childIndex >= 0 && childIndex < static_cast<int>(b->children.size())) return b->children[childIndex];
    return b->children.front();
  }
  return nullptr;
}

bool PassesFilter(const ColliderRecord* rec, LayerMask mask, bool hitTriggers) {
  if (!rec || !rec->collider) return false;
  if (!hitTriggers && rec->collider->IsTrigger()) return false;
  return mask.Contains(rec->collider->GetEntity().Layer());
}

// Whether an object can yield a hit at all, decided before any narrow phase: a body's
// colliders are its compound's children, so it can when one of them passes.
static bool MayPassFilter(const btCollisionObject* o, LayerMask mask, bool hitTriggers) {
  if (o->getUserIndex() == kOwnerCollider)
    return PassesFilter(static_cast<const ColliderRecord*>(o->getUserPointer()), mask, hitTriggers);
  if (o->getUserIndex() == kOwnerBody) {
    const auto* b = static_cast<const BodyRecord*>(o->getUserPointer());
    if (!b) return false;
    for (const ColliderRecord* c : b->children)
      if (PassesFilter(c, mask, hitTriggers)) return true;
    return false;
  }
  // Objects without an owner tag go through here, but ResolveCollider finds no record for them, so
  // they never become a result.
  return true;
}

bool FilteredRayCallback::needsCollision(btBroadphaseProxy* proxy) const {
  if (!RayResultCallback::needsCollision(proxy)) return false;
  auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (o == ignore) return false;
  // Filtered before any narrow phase; a body's hit is checked again per child.
  return MayPassFilter(o, mask, hitTriggers);
}

btScalar FilteredRayCallback::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
  int child = -1;
  // Bullet marks a compound's child with shape part -1 and puts the child's index in the triangle
  // field. For a triangle mesh that field is a real triangle number and must not be read as a
  // child.
  if (r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart == -1) child = r.m_localShapeInfo->m_triangleIndex;
  ColliderRecord* rec = ResolveCollider(r.m_collisionObject, child);
  // Returning the unchanged fraction keeps the ray at its present length, so a rejected child does
  // not hide colliders behind it.
  if (!PassesFilter(rec, mask, hitTriggers)) return m_closestHitFraction;
  if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
  m_closestHitFraction = r.m_hitFraction;
  m_collisionObject = r.m_collisionObject;
  hitRecord = rec;
  hitNormal = normalInWorldSpace ? r.m_hitNormalLocal
                                 : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
  return r.m_hitFraction;
}

namespace {

// Collects colliders overlapping the query object.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  LayerMask mask;
  bool hitTriggers = true;
  const btCollisionObject* self = nullptr;
  const btCollisionObject* ignore = nullptr;
  std::vector<Collider*>* out = nullptr;
  // Entries before this index were in the caller's list already; duplicates are only looked for
  // from here on.
  size_t firstNew = 0;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ContactResultCallback::needsCollision(proxy)) return false;
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == ignore) return false;
    return MayPassFilter(o, mask, hitTriggers);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Touching at the border is not an overlap.
    if (cp.getDistance() > 0) return 0;
    // The query object may be on either side of the pair, and the child index has to come from the
    // other one.
    bool selfIs0 = w0->getCollisionObject() == self;
    const btCollisionObject* other = selfIs0 ? w1->getCollisionObject() : w0->getCollisionObject();
    int index = selfIs0 ? index1 : index0;
    ColliderRecord* rec = ResolveCollider(other, index);
    if (!PassesFilter(rec, mask, hitTriggers)) return 0;
    // A collider can report several contact points, but is listed once.
    for (size_t i = firstNew; i < out->size(); ++i)
      if ((*out)[i] == rec->collider) return 0;
    out->push_back(rec->collider);
    return 0;
  }
};

}  // namespace

PhysicsWorld::Impl::Impl() {
  // Bullet would otherwise recompute the bounds of all objects on each step. The price is that a
  // moved object that is not active needs updateSingleAabb, as FixedStep does.
  world.setForceUpdateAllAabbs(false);
  querySphere = std::make_unique<btSphereShape>(1.0f);
  queryBox = std::make_unique<btBoxShape>(btVector3(1, 1, 1));
  queryObject = std::make_unique<btCollisionObject>();
  queryObject->setCollisionShape(querySphere.get());
  touching.reserve(256);
  touchingNext.reserve(256);
  newContacts.reserve(64);
}

// Objects leave the Bullet world before they are freed, and components lose their record pointers,
// so one destroyed later does not try to unregister through a dead record.
PhysicsWorld::Impl::~Impl() {
  for (auto& b : bodies) {
    if (b->inWorld) world.removeRigidBody(b->rb.get());
    b->inWorld = false;
    if (b->body) b->body->SetRecord(nullptr);
  }
  for (auto& c : colliders) {
    if (c->object) world.removeCollisionObject(c->object.get());
    if (c->collider) c->collider->SetRecord(nullptr);
  }
  // Bodies reference the colliders' shapes through their compounds: bodies go first.
  bodies.clear();
  colliders.clear();
}

PhysicsWorld::PhysicsWorld(World& world) : System(world), impl_(std::make_unique<Impl>()) {
  impl_->world.setGravity(ToBt(gravity_));
}

PhysicsWorld::~PhysicsWorld() = default;

btDiscreteDynamicsWorld& PhysicsWorld::Bullet() { return impl_->world; }

void PhysicsWorld::SetGravity(Vec3 g) {
  gravity_ = g;
  impl_->world.setGravity(ToBt(g));
  // Bodies that already exist take the new gravity through their own settings; later ones get it
  // in RebuildBody.
  for (auto& b : impl_->bodies)
    if (b->body && b->rb) b->body->ApplySettings(gravity_);
}

// ---- registration ----

void PhysicsWorld::Register(Collider& c) {
  // Makes a second call harmless. The list owns the record on the heap, so the raw pointers held
  // by the collider and the pending queue stay valid while the list grows. No shape is built
  // before the next Sync.
  if (c.Record()) return;
  auto rec = std::make_unique<ColliderRecord>();
  rec->collider = &c;
  c.SetRecord(rec.get());
  impl_->pending.push_back(rec.get());
  impl_->colliders.push_back(std::move(rec));
  impl_->topologyDirty = true;
}

namespace {

// Takes a child out of its body's compound so its shape may be freed or replaced.
void DetachFromBody(PhysicsWorld::Impl& im, ColliderRecord& rec) {
  BodyRecord* b = rec.body;
  if (!b) return;
  // The body must leave the world first, since its shape is about to change or be freed. It stays
  // out until RebuildBody puts it back; the dirty mark asks for that, and the rebuild also
  // renumbers the remaining children.
  if (b->inWorld) {
    im.world.removeRigidBody(b->rb.get());
    b->inWorld = false;
  }
  if (b->compound && rec.shape.shape) b->compound->removeChildShape(rec.shape.shape.get());
  auto it = std::find(b->children.begin(), b->children.end(), &rec);
  if (it != b->children.end()) b->children.erase(it);
  b->dirty = true;
  rec.body = nullptr;
  rec.childIndex = -1;
}

void Detach(PhysicsWorld::Impl& im, ColliderRecord& rec) {
  if (rec.object) {
    im.world.removeCollisionObject(rec.object.get());
    rec.object.reset();
  }
  DetachFromBody(im, rec);
  rec.attached = false;
}

}  // namespace

void PhysicsWorld::Unregister(Collider& c) {
  ColliderRecord* rec = c.Record();
  if (!rec) return;
  // Bullet has to let go of the shape before the record that owns it is freed. The record must
  // also leave the pending queue, or the next Sync would follow a dead pointer.
  Detach(*impl_, *rec);
  c.SetRecord(nullptr);
  auto& pending = impl_->pending;
  pending.erase(std::remove(pending.begin(), pending.end(), rec), pending.end());
  auto& v = impl_->colliders;
  auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == rec; });
  if (it != v.end()) {
    // Swapping with the last entry avoids shifting the list, so the order of colliders is not
    // kept.
    std::swap(*it, v.back());
    v.pop_back();
  }
  impl_->topologyDirty = true;
}

void PhysicsWorld::Register(Rigidbody& b) {
  if (b.Record()) return;
  auto rec = std::make_unique<BodyRecord>();
  rec->body = &b;
  b.SetRecord(rec.get());
  impl_->bodies.push_back(std::move(rec));
  impl_->topologyDirty = true;
  // A new body may take over colliders anywhere below its entity, so the next Sync looks at all of
  // them, not just the pending ones.
  impl_->ownersDirty = true;
}

void PhysicsWorld::Unregister(Rigidbody& b) {
  BodyRecord* rec = b.Record();
  if (!rec) return;
  if (rec->inWorld) impl_->world.removeRigidBody(rec->rb.get());
  rec->inWorld = false;
  // Children become static (or join another body) at the next sync.
  for (ColliderRecord* c : rec->children) {
    if (rec->compound && c->shape.shape) rec->compound->removeChildShape(c->shape.shape.get());
    c->body = nullptr;
    c->childIndex = -1;
    // Clearing `attached` makes Sync attach the collider anew even when it finds no other body,
    // which is how it becomes a fixed object.
    c->attached = false;
  }
  rec->children.clear();
  b.SetRecord(nullptr);
  auto& v = impl_->bodies;
  auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == rec; });
  if (it != v.end()) {
    std::swap(*it, v.back());
    v.pop_back();
  }
  impl_->topologyDirty = true;
  impl_->ownersDirty = true;
}

void PhysicsWorld::MarkShapeDirty(Collider& c) {
  if (ColliderRecord* rec = c.Record()) {
    // The flag also means "already queued", so repeated changes before a Sync queue the record
    // once. Attach clears it.
    if (!rec->shapeDirty) impl_->pending.push_back(rec);
    rec->shapeDirty = true;
    impl_->topologyDirty = true;
  }
}

void PhysicsWorld::MarkBodyDirty(Rigidbody& b) {
  BodyRecord* rec = b.Record();
  if (!rec) return;
  rec->dirty = true;
  // Mesh children change shape between moving and kinematic bodies.
  for (ColliderRecord* c : rec->children) {
    if (!c->shapeDirty) impl_->pending.push_back(c);
    c->shapeDirty = true;
  }
  impl_->topologyDirty = true;
}

// ---- sync ----

namespace {

// Triggers and character capsules never join a body and get objects of their own. For the rest the
// nearest live, registered body going up the parents wins, starting with the collider's own
// entity.
BodyRecord* FindBody(const Collider& c) {
  if (c.IsTrigger() || c.IsCharacterBody()) return nullptr;
  for (const Entity* e = &c.GetEntity(); e; e = e->Parent())
    for (auto& comp : e->Components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->IsLive() && rb->Record())
        return rb->Record();
  return nullptr;
}

// Builds the collider's shape and hands it to `owner`, or to a new fixed object when there is
// none. A body's child is not added to Bullet here: the owner is marked dirty and RebuildBody,
// which must run afterwards, puts the shape in place.
void Attach(PhysicsWorld::Impl& im, ColliderRecord& rec, BodyRecord* owner) {
  // Bullet still points at the old shape until this is done, so it must come before the resets
  // below.
  Detach(im, rec);
  Collider& c = *rec.collider;
  Vec3 scale = AbsScale(c.GetTransform().LossyScale());
  bool forDynamic = owner && owner->body && !owner->body->IsKinematic();
  // The shape goes before the mesh data, because a triangle mesh shape points into it.
  rec.shape.shape.reset();
  rec.shape.mesh.reset();
  c.BuildShape(rec.shape, scale, forDynamic);
  rec.builtScale = scale;
  rec.builtForDynamic = forDynamic;
  rec.shapeDirty = false;
  // Set even when no shape came out; FixedStep knows by this that the build was tried and asks for
  // another.
  rec.attached = true;
  rec.poseStamp = PoseStamp(c.GetEntity());
  if (!rec.shape.shape) return;
  if (owner) {
    rec.body = owner;
    owner->children.push_back(&rec);
    owner->dirty = true;
    return;
  }
  rec.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *rec.object;
  o.setCollisionShape(rec.shape.shape.get());
  o.setUserPointer(&rec);
  o.setUserIndex(kOwnerCollider);
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  // The character capsule is moved by code, so it is kinematic rather than static. A trigger keeps
  // its base type and only loses its push.
  if (c.IsCharacterBody()) flags = btCollisionObject::CF_KINEMATIC_OBJECT;
  if (c.IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o.setCollisionFlags(flags);
  o.setWorldTransform(ShapeTransform(c));
  // Both sides of a pair must accept each other's group, so an object in the fixed group meets
  // dynamic bodies only.
  im.world.addCollisionObject(&o, kGroupFixed, kGroupDynamic);
  // Kept out of the per-step bounds refresh; we refresh them when the entity moves. Moving
  // bodies still collide with them (one side of a pair is enough to be awake).
  o.setActivationState(c.IsTrigger() || c.IsCharacterBody() ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
}

// Makes the Bullet body afresh from its children, whose shapes must be built already. Velocities
// carry over, so adding a collider to a flying body does not stop it.
void RebuildBody(PhysicsWorld::Impl& im, BodyRecord& b, Vec3 gravity) {
  Rigidbody& body = *b.body;
  btVector3 linVel(0, 0, 0), angVel(0, 0, 0);
  if (b.rb) {
    if (b.inWorld) im.world.removeRigidBody(b.rb.get());
    linVel = b.rb->getLinearVelocity();
    angVel = b.rb->getAngularVelocity();
  }
  b.inWorld = false;
  b.rb.reset();
  b.compound.reset();
  Entity& e = body.GetEntity();
  btTransform entityPose = ToBt(e.GetTransform().Position(), e.GetTransform().Rotation());
  btTransform inv = entityPose.inverse();
  btCollisionShape* shape = nullptr;
  b.offset = btTransform::getIdentity();
  if (b.children.size() == 1) {
    ColliderRecord* c = b.children[0];
    c->childIndex = 0;
    // A single shape is used without a compound, with the body's origin on the shape's centre. For
    // an unrotated entity at y = 0 with its shape at y = 1 the offset is 1 and the body sits at y
    // = 1; FixedStep applies the inverse to get the entity back to 0. With a compound the offset
    // stays identity.
    b.offset = inv * ShapeTransform(*c->collider);
    shape = c->shape.shape.get();
  } else {
    b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.children.size()));
    for (size_t i = 0; i < b.children.size(); ++i) {
      ColliderRecord* c = b.children[i];
      c->childIndex = static_cast<int>(i);
      b.compound->addChildShape(inv * ShapeTransform(*c->collider), c->shape.shape.get());
    }
    shape = b.compound.get();
  }
  btTransform bodyPose = entityPose * b.offset;
  bool kinematic = body.IsKinematic();
  // Bullet takes mass 0 as immovable, right for a kinematic body; a dynamic one is held at 0.0001
  // or more so it never turns fixed by accident.
  float mass = kinematic ? 0.0f : std::max(body.Mass(), 1e-4f);
  btVector3 inertia(0, 0, 0);
  if (!kinematic && !b.children.empty()) shape->calculateLocalInertia(mass, inertia);
  // Bullet reads zero inertia as "cannot turn". When the shapes give none, a tenth of the mass per
  // axis is used: mass 2 gives 0.2.
  if (!kinematic && inertia.isZero()) inertia.setValue(mass * 0.1f, mass * 0.1f, mass * 0.1f);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
  info.m_friction = 0.6f;
  info.m_restitution = 0.0f;
  b.rb = std::make_unique<btRigidBody>(info);
  btRigidBody& rb = *b.rb;
  rb.setUserPointer(&b);
  rb.setUserIndex(kOwnerBody);
  rb.setWorldTransform(bodyPose);
  rb.setInterpolationWorldTransform(bodyPose);
  if (kinematic) {
    rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb.setActivationState(DISABLE_DEACTIVATION);
  } else {
    Vec3 pending = body.TakePendingVelocity();
    // A velocity set on the component replaces the one carried over; a zero one leaves it in
    // place.
    if (pending.SqrLength() > 0) linVel = ToBt(pending);
    rb.setLinearVelocity(linVel);
    rb.setAngularVelocity(angVel);
  }
  b.dirty = false;
  // Records the pose just used, so the next step does not take the rebuild for a teleport.
  b.poseStamp = PoseStamp(e);
  if (b.children.empty()) return;  // nothing to collide with: not simulated
  if (kinematic)
    im.world.addRigidBody(&rb, kGroupFixed, kGroupDynamic);
  else
    im.world.addRigidBody(&rb, kGroupDynamic, -1);
  b.inWorld = true;
  // Comes after addRigidBody, which by default gives a dynamic body the world's gravity and would
  // overwrite a setting made earlier.
  body.ApplySettings(gravity);
}

}  // namespace

// Brings Bullet up to date with queued changes and returns at once when there are none. Colliders
// are settled first, because attaching or detaching them marks bodies dirty; those are then
// rebuilt with their final set of children.
void PhysicsWorld::Sync() {
  Impl& im = *impl_;
  if (!im.topologyDirty) return;
  im.topologyDirty = false;
  auto settle = [&](ColliderRecord& r) {
    BodyRecord* owner = FindBody(*r.collider);
    // Attaches again only if the collider was never attached, its shape changed, it belongs to
    // another body, or its body switched between kinematic and dynamic, which can call for another
    // kind of shape.
    if (!r.attached || r.shapeDirty || r.body != owner ||
        (owner && r.builtForDynamic != !owner->body->IsKinematic()))
      Attach(im, r, owner);
  };
  if (im.ownersDirty) {
    im.ownersDirty = false;
    for (auto& r : im.colliders) settle(*r);
  } else {
    for (ColliderRecord* r : im.pending) settle(*r);
  }
  im.pending.clear();
  for (auto& b : im.bodies)
    if (b->dirty) RebuildBody(im, *b, gravity_);
}

void PhysicsWorld::FixedStep(float dt) {
  Impl& im = *impl_;
  Sync();
  // Fixed colliders follow their entities.
  for (auto& r : im.colliders) {
    if (!r->object) {
      // A mesh collider whose mesh was not there yet: try again at the next sync.
      if (r->attached && !r->shape.shape && !r->shapeDirty) {
        r->shapeDirty = true;
        im.pending.push_back(r.get());
        im.topologyDirty = true;
      }
      continue;
    }
    const Entity& e = r->collider->GetEntity();
    uint64_t stamp = PoseStamp(e);
    if (stamp == r->poseStamp) continue;
    r->poseStamp = stamp;
    Vec3 scale = AbsScale(e.GetTransform().LossyScale());
    // Shapes are built already scaled, so a new scale needs a new shape. A collider with its own
    // object has no body, hence the null owner; Attach also sets the new pose.
    if (!SameScale(scale, r->builtScale)) {
      Attach(im, *r, nullptr);
      continue;
    }
    r->object->setWorldTransform(ShapeTransform(*r->collider));
    im.world.updateSingleAabb(r->object.get());
  }
  for (auto& b : im.bodies) {
    if (!b->inWorld) continue;
    const Entity& e = b->body->GetEntity();
    bool kinematic = b->body->IsKinematic();
    uint64_t stamp = PoseStamp(e);
    // A dynamic body whose stamp still matches was last placed by physics and must be left alone.
    // Kinematic bodies are set on each step.
    if (!kinematic && stamp == b->poseStamp) continue;
    b->poseStamp = stamp;
    btTransform pose = ToBt(e.GetTransform().Position(), e.GetTransform().Rotation()) * b->offset;
    // For a kinematic body the interpolation pose keeps the previous place. Bullet derives the
    // velocity from the difference: 0.1 units in a step of 0.02 s gives 5 units per second, which
    // bodies it hits will feel. A teleport sets both poses, so the jump does not count as motion.
    b->rb->setWorldTransform(pose);
    if (!kinematic) {
      // Moved by game code: a teleport.
      b->rb->setInterpolationWorldTransform(pose);
      b->rb->activate(true);
    }
    im.world.updateSingleAabb(b->rb.get());
  }

  // With zero substeps Bullet advances by exactly `dt` in one step, without saving up time or
  // interpolating poses.
  im.world.stepSimulation(dt, 0, dt);

  // Dynamic bodies write their pose back.
  for (auto& b : im.bodies) {
    if (!b->inWorld || b->body->IsKinematic() || !b->rb->isActive()) continue;
    btTransform t = b->rb->getWorldTransform() * b->offset.inverse();
    Transform& tr = b->body->GetEntity().GetTransform();
    tr.SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
    // Writing the pose changes the transform, so the stamp is taken again; otherwise the next step
    // would see a teleport.
    b->poseStamp = PoseStamp(b->body->GetEntity());
  }

  // Contacts that began this step.
  im.touchingNext.clear();
  im.newContacts.clear();
  int manifolds = im.dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = im.dispatcher.getManifoldByIndexInternal(i);
    int n = m->getNumContacts();
    for (int j = 0; j < n; ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      // One manifold covers two Bullet objects but may hold several collider pairs when one is a
      // compound, so colliders are resolved point by point.
      ColliderRecord* a = ResolveCollider(m->getBody0(), p.m_index0);
      ColliderRecord* b = ResolveCollider(m->getBody1(), p.m_index1);
      if (!a || !b || a == b) continue;
      uint64_t sa = a->collider->SerialId(), sb = b->collider->SerialId();
      // The lower serial goes first, so a pair has one key whichever side Bullet calls A: serials
      // 7 and 3 give (3, 7) both ways.
      std::pair<uint64_t, uint64_t> key = sa < sb ? std::make_pair(sa, sb) : std::make_pair(sb, sa);
      bool was = std::binary_search(im.touching.begin(), im.touching.end(), key);
      // A point 0.005 apart does not start a contact, yet keeps one going that was touching on the
      // last step.
      if (!was && p.getDistance() > kTouchSlop) continue;
      im.touchingNext.push_back(key);
      if (was) continue;
      bool known = false;
      // Further points of a pair that is already listed are skipped, so its first accepted point
      // supplies the event's position and normal.
      for (auto& c : im.newContacts) known = known || c.key == key;
      if (known) continue;
      Impl::NewContact c;
      c.key = key;
      c.a = a->collider;
      c.b = b->collider;
      c.point = (FromBt(p.getPositionWorldOnA()) + FromBt(p.getPositionWorldOnB())) * 0.5f;
      // Bullet's normal on B points from B towards A, which is what side A should be told.
      c.normalOnA = FromBt(p.m_normalWorldOnB);
      c.relativeVelocity = VelocityAt(m->getBody0(), p.getPositionWorldOnA()) -
                           VelocityAt(m->getBody1(), p.getPositionWorldOnB());
      im.newContacts.push_back(std::move(c));
    }
  }
  // The binary search of the next step needs a sorted list, and several points of one pair leave
  // duplicates to remove.
  std::sort(im.touchingNext.begin(), im.touchingNext.end());
  im.touchingNext.erase(std::unique(im.touchingNext.begin(), im.touchingNext.end()), im.touchingNext.end());
  std::swap(im.touching, im.touchingNext);

  for (size_t i = 0; i < im.newContacts.size(); ++i) {
    Impl::NewContact& c = im.newContacts[i];
    // Handlers run after the manifolds have been read, since they may change the world. Both
    // colliders are looked up again before each side is told, because an earlier handler may have
    // destroyed one.
    if (Collider* a = c.a.Get(); a && c.b.Get()) SendContact(*a, *c.b.Get(), c, true);
    if (Collider* b = c.b.Get(); b && c.a.Get()) SendContact(*b, *c.a.Get(), c, false);
  }
  im.newContacts.clear();
}

void PhysicsWorld::BeforeSceneUnload() {
  impl_->touching.clear();
  impl_->newContacts.clear();
}

// ---- queries ----

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, LayerMask mask, RaycastHit& out,
                           bool hitTriggers) {
  Sync();
  out = RaycastHit{};
  // Written as a negation so that a NaN distance is turned away as well. `out` is already reset,
  // so a miss leaves no old hit in it.
  if (!(maxDistance > 0)) return false;
  Vec3 dir = ray.direction.Normalized();
  // A normalized direction has squared length 1; anything under a half means there was no usable
  // direction.
  if (dir.SqrLength() < 0.5f) return false;
  btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + dir * maxDistance);
  FilteredRayCallback cb;
  cb.mask = mask;
  cb.hitTriggers = hitTriggers;
  // Fixed objects accept the dynamic group only, so the ray poses as a member of it to reach both
  // kinds.
  cb.m_collisionFilterGroup = kGroupDynamic;
  cb.m_collisionFilterMask = -1;
  impl_->world.rayTest(from, to, cb);
  if (!cb.hitRecord) return false;
  Collider* c = cb.hitRecord->collider;
  out.collider = c;
  out.entity = &c->GetEntity();
  out.rigidbody = c->AttachedRigidbody();
  out.rigidbodyEntity = out.rigidbody ? &out.rigidbody->GetEntity() : out.entity.Get();
  // The hit fraction runs from 0 to 1 along the ray: 0.25 with a maximum of 8 is a distance of 2.
  out.distance = cb.m_closestHitFraction * maxDistance;
  out.point = ray.origin + dir * out.distance;
  out.normal = FromBt(cb.hitNormal).Normalized();
  return true;
}

namespace {

// Clamps the sphere's centre, in the box's space, to the nearest point of the box and compares
// distances. With half sizes of 1, a centre at (2, 0, 0) and radius 1, that point is (1, 0, 0) and
// the spheres's edge just reaches it, which counts as touching.
bool SphereTouchesBox(const btVector3& c, float r, const btTransform& boxPose, const btVector3& half) {
  btVector3 local = boxPose.invXform(c);
  btVector3 q(btClamped(local.x(), -half.x(), half.x()), btClamped(local.y(), -half.y(), half.y()),
              btClamped(local.z(), -half.z(), half.z()));
  return (local - q).length2() <= r * r;
}

// Separating axes between a world-aligned box (centre ca, half a) and a posed box (half b).
bool AlignedBoxTouchesBox(const btVector3& ca, const btVector3& a, const btTransform& boxPose, const btVector3& b) {
  const btMatrix3x3& R = boxPose.getBasis();  // R[i][j]: world axis i against the box's axis j
  btVector3 t = boxPose.getOrigin() - ca;
  float absR[3][3];
  // The small addition widens the boxes' reach slightly, so nearly parallel edges, whose cross
  // product is almost zero, do not look separated through rounding.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) absR[i][j] = std::fabs(R[i][j]) + 1e-6f;
  // The aligned box's face normals come first. Two unrotated boxes with half sizes of 1 reach 2
  // together, so centres 2.5 apart on one axis settle it.
  for (int i = 0; i < 3; ++i)
    if (std::fabs(t[i]) > a[i] + b[0] * absR[i][0] + b[1] * absR[i][1] + b[2] * absR[i][2]) return false;
  // The same test along the posed box's axes, with the distance between centres projected onto
  // each.
  for (int j = 0; j < 3; ++j) {
    float tb = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
    if (std::fabs(tb) > a[0] * absR[0][j] + a[1] * absR[1][j] + a[2] * absR[2][j] + b[j]) return false;
  }
  // Last the nine cross products of edge directions: boxes can pass edge to edge with a gap that
  // no face normal shows. Only when all 15 axes fail to separate them do they touch.
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      float ra = a[i1] * absR[i2][j] + a[i2] * absR[i1][j];
      float rb = b[j1] * absR[i][j2] + b[j2] * absR[i][j1];
      if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

// Broad phase first; boxes and spheres are tested exactly here, other shapes by Bullet.
struct OverlapQuery : btBroadphaseAabbCallback {
  PhysicsWorld::Impl* im = nullptr;
  OverlapCallback* narrow = nullptr;
  bool sphere = true;
  btVector3 center;
  float radius = 0;
  btVector3 half;

  // Gets the objects whose bounds meet the query's. It returns true on each path, as false would
  // mean stopping the search early.
  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!o || o == im->queryObject.get()) return true;
    // Bodies may hold several colliders in a compound, so Bullet tests them and the narrow
    // callback sorts out which children were touched.
    if (o->getUserIndex() != kOwnerCollider) {
      if (!MayPassFilter(o, narrow->mask, narrow->hitTriggers)) return true;
      im->world.contactPairTest(im->queryObject.get(), o, *narrow);
      return true;
    }
    auto* rec = static_cast<ColliderRecord*>(o->getUserPointer());
    if (!PassesFilter(rec, narrow->mask, narrow->hitTriggers)) return true;
    const btCollisionShape* shape = o->getCollisionShape();
    int type = shape->getShapeType();
    bool touches;
    if (type == BOX_SHAPE_PROXYTYPE) {
      // Bullet stores a box shrunk by its margin; this call gives the full size.
      btVector3 b = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
      touches = sphere ? SphereTouchesBox(center, radius, o->getWorldTransform(), b)
                       : AlignedBoxTouchesBox(center, half, o->getWorldTransform(), b);
    } else if (type == SPHERE_SHAPE_PROXYTYPE) {
      float r = static_cast<const btSphereShape*>(shape)->getRadius();
      const btVector3& c = o->getWorldTransform().getOrigin();
      // Sphere against sphere compares squared distance with the squared sum of radii. For a box
      // query the roles turn round: the collider is the sphere, tested against the query box at
      // its centre without rotation.
      touches = sphere ? (c - center).length2() <= (r + radius) * (r + radius)
                       : SphereTouchesBox(c, r, btTransform(btQuaternion::getIdentity(), center), half);
    } else {
      im->world.contactPairTest(im->queryObject.get(), o, *narrow);
      return true;
    }
    if (!touches) return true;
    std::vector<Collider*>& out = *narrow->out;
    for (size_t i = narrow->firstNew; i < out.size(); ++i)
      if (out[i] == rec->collider) return true;
    out.push_back(rec->collider);
    return true;
  }
};

}  // namespace

namespace {

// Runs one overlap whose shape is already on the query object: broad phase over the query's
// bounds, exact or Bullet tests in the callback. Returns how many colliders it appended.
int RunOverlap(PhysicsWorld::Impl& im, OverlapQuery& q, Vec3 center, btVector3 boundsHalf, LayerMask mask,
               bool hitTriggers, std::vector<Collider*>& out) {
  im.queryObject->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  OverlapCallback cb;
  cb.mask = mask;
  cb.hitTriggers = hitTriggers;
  cb.self = im.queryObject.get();
  cb.out = &out;
  // Remembers where the caller's entries end, so both the duplicate check and the returned count
  // cover this query alone.
  cb.firstNew = out.size();
  q.im = &im;
  q.narrow = &cb;
  q.center = ToBt(center);
  // The objects `q` points to live in this call, so it must not be used after the search returns.
  im.broadphase.aabbTest(q.center - boundsHalf, q.center + boundsHalf, q);
  return static_cast<int>(out.size() - cb.firstNew);
}

}  // namespace

int PhysicsWorld::OverlapSphere(Vec3 center, float radius, LayerMask mask, std::vector<Collider*>& out,
                                bool hitTriggers) {
  Sync();
  if (!(radius > 0)) return 0;
  Impl& im = *impl_;
  // Rebuilt in the same memory, which saves an allocation per query and keeps the owning pointer
  // valid. Nothing may come between destroying and constructing, or that pointer would own a dead
  // object.
  im.querySphere->~btSphereShape();
  new (im.querySphere.get()) btSphereShape(radius);
  im.queryObject->setCollisionShape(im.querySphere.get());
  OverlapQuery q;
  q.sphere = true;
  q.radius = radius;
  return RunOverlap(im, q, center, btVector3(radius, radius, radius), mask, hitTriggers, out);
}

int PhysicsWorld::OverlapBox(Vec3 center, Vec3 halfExtents, LayerMask mask, std::vector<Collider*>& out,
                             bool hitTriggers) {
  Sync();
  // Negative half sizes are taken as positive, while a box that is flat on one axis finds nothing.
  Vec3 he = AbsScale(halfExtents);
  if (!(he.x > 0 && he.y > 0 && he.z > 0)) return 0;
  Impl& im = *impl_;
  im.queryBox->~btBoxShape();
  new (im.queryBox.get()) btBoxShape(ToBt(he));
  float smallest = std::min(he.x, std::min(he.y, he.z));
  // Bullet's usual margin of 0.04 would take up more than half of such a thin box. Half of the
  // smallest side is used instead, 0.01 for 0.02, and setMargin keeps the outer size.
  if (smallest < 0.08f) im.queryBox->setMargin(smallest * 0.5f);
  im.queryObject->setCollisionShape(im.queryBox.get());
  OverlapQuery q;
  q.sphere = false;
  q.half = ToBt(he);
  return RunOverlap(im, q, center, q.half, mask, hitTriggers, out);
}

}  // namespace Platform
