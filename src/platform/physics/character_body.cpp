/*
 * Moves an upright capsule through the Bullet world by sweeps instead of forces. Move syncs
 * physics, pushes the capsule out of overlaps, then makes a pass of up, along and down; if
 * stepping ran into trouble, a second pass without the step is compared with it. A Sweeper carries
 * the flags, hits and landing state of one move through these stages. The transform and the Bullet
 * object are updated before scripts hear of the hits, so a script sees the new position but still
 * the previous velocity and flags.
 */
#include "platform/physics/character_body.h"

#include <algorithm>
#include <new>

#include "platform/core/entity.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/shape_triangles.h"

namespace Platform {

namespace {

// Upper bounds on the work of one move; travel or overlap left after the last round is dropped.
constexpr int kSlideIterations = 4;
constexpr int kDepenetrateIterations = 4;

// Whether a Bullet object is the character itself, a trigger, or part of the character's own
// hierarchy (an item held in the player's hand): none of these block the character.
bool PassesThrough(const btCollisionObject* o, const btCollisionObject* self, const Entity* owner) {
  if (o == self) return true;
  if (o->getUserIndex() == kOwnerCollider) {
    auto* rec = static_cast<ColliderRecord*>(o->getUserPointer());
    return !rec || !rec->collider || rec->collider->IsTrigger() ||
           rec->collider->GetTransform().IsChildOf(owner);
  }
  if (o->getUserIndex() == kOwnerBody) {
    auto* b = static_cast<BodyRecord*>(o->getUserPointer());
    return !b || !b->body || b->body->GetTransform().IsChildOf(owner);
  }
  // An object with neither owner kind passes this filter as blocking; the callbacks still drop its
  // hits when no collider can be resolved.
  return false;
}

// Closest sweep hit, skipping the character itself, triggers and surfaces it moves away from.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  // The direction is normalised here, so the two ends must differ; Sweep returns early when they
  // do not.
  SweepCallback(const btVector3& from, const btVector3& to, const btCollisionObject* selfObj, const Entity* ownerEnt)
      : ClosestConvexResultCallback(from, to), self(selfObj), owner(ownerEnt), dir((to - from).normalized()) {
    m_collisionFilterGroup = kGroupDynamic;
    m_collisionFilterMask = -1;
  }
  const btCollisionObject* self;
  const Entity* owner;
  btVector3 dir;
  ColliderRecord* hitRecord = nullptr;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
    return !PassesThrough(static_cast<const btCollisionObject*>(proxy->m_clientObject), self, owner);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Returning the current fraction leaves the search as it was. Without this test a capsule
    // touching a wall could be held while walking along it or away from it.
    if (n.dot(dir) > -1e-4f) return m_closestHitFraction;
    int child = -1;
    // For a compound shape Bullet reports part -1 and puts the child's index in the triangle
    // field; a mesh hit has a real part number and needs no child.
    if (r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart == -1) child = r.m_localShapeInfo->m_triangleIndex;
    ColliderRecord* rec = ResolveCollider(r.m_hitCollisionObject, child);
    if (!rec || rec->collider->IsTrigger()) return m_closestHitFraction;
    if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    hitRecord = rec;
    // The base class is told the normal is in world space and copies it unrotated, so the rotated
    // one is stored over it.
    ClosestConvexResultCallback::addSingleResult(r, true);
    m_hitNormalWorld = n;
    return r.m_hitFraction;
  }
};

// Deepest penetration of the character's capsule, to push it out.
struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* self = nullptr;
  const Entity* owner = nullptr;
  float deepest = 0;
  btVector3 push{0, 0, 0};

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ContactResultCallback::needsCollision(proxy)) return false;
    return !PassesThrough(static_cast<const btCollisionObject*>(proxy->m_clientObject), self, owner);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    float d = cp.getDistance();
    // Distances are negative inside a surface. Touches shallower than 0.0001 are ignored, and only
    // a contact deeper than the best so far goes on.
    if (d >= -1e-4f || d > deepest) return 0;
    // The character may be either side of the pair, which decides the other object, its child
    // index and the sign of the normal.
    bool selfIs0 = w0->getCollisionObject() == self;
    ColliderRecord* rec = ResolveCollider(selfIs0 ? w1->getCollisionObject() : w0->getCollisionObject(),
                                          selfIs0 ? index1 : index0);
    if (!rec || rec->collider->IsTrigger()) return 0;
    // The normal on B points from B towards A.
    btVector3 n = selfIs0 ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    deepest = d;
    // A distance of -0.03 gives a push of 0.03 along the normal, out of the surface.
    push = n * -d;
    return 0;
  }
};

}  // namespace

// Holds a Ref because a script that hears of one hit may destroy the collider of a later one;
// Deliver then skips it.
struct CharacterBody::Hit {
  Ref<Collider> collider;
  Vec3 point;
  Vec3 normal;
};

// One move's working state: the capsule, the world and what was touched.
struct CharacterBody::Sweeper {
  // Move fills this struct by position, so a change in the order of the fields must be made there
  // too.
  CharacterBody& body;
  PhysicsWorld::Impl& im;
  btCollisionObject* self;
  btConvexShape* shape;
  float skin;
  float cosSlope;
  float halfSegment;  // centre to the centre of either cap
  float radius;
  CollisionFlags flags = kCollisionNone;
  // Points at one of Move's two buffers, with room for kMaxHitsPerMove entries.
  Hit* hits;
  int hitCount = 0;
  bool landedWalkable = false;
  bool landedSteep = false;
  bool sideBlocked = false;  // the slide hit something it could not climb
  Vec3 moveDir;              // horizontal direction of the move, or zero
  float stepTop = 0;         // highest edge a step may stand on: the foot's start + step offset

  struct Result {
    bool hit = false;
    float distance = 0;
    Vec3 point;
    Vec3 normal;
    ColliderRecord* rec = nullptr;
  };

  Result Sweep(Vec3 from, Vec3 to) {
    Result res;
    btVector3 f = ToBt(from), t = ToBt(to);
    if ((t - f).length2() < 1e-12f) return res;
    SweepCallback cb(f, t, self, &body.GetEntity());
    btTransform tf(btQuaternion::getIdentity(), f), tt(btQuaternion::getIdentity(), t);
    im.world.convexSweepTest(shape, tf, tt, cb, 0);
    if (!cb.hasHit() || !cb.hitRecord) return res;
    res.hit = true;
    // The fraction is of the whole sweep: 0.25 of a 2 long move is a distance of 0.5.
    res.distance = cb.m_closestHitFraction * (to - from).Length();
    res.point = FromBt(cb.m_hitPointWorld);
    res.normal = FromBt(cb.m_hitNormalWorld).Normalized();
    res.rec = cb.hitRecord;
    return res;
  }

  void Record(const Result& r, Vec3 center) {
    // Height relative to the centre tells which part was touched. With halfSegment 0.5, a contact
    // 0.7 below the centre is on the lower cap and counts as below; one 0.3 below is on the
    // cylinder and counts as a side.
    float rel = r.point.y - center.y;
    if (rel < -halfSegment + 1e-3f)
      flags |= kCollisionBelow;
    else if (rel > halfSegment - 1e-3f)
      flags |= kCollisionAbove;
    else
      flags |= kCollisionSides;
    Collider* c = r.rec->collider;
    // The flags are already set, so a repeated or surplus hit still counts there; the list keeps
    // the first point and normal for a collider.
    for (int i = 0; i < hitCount; ++i)
      if (hits[i].collider.Get() == c) return;
    if (hitCount >= kMaxHitsPerMove) return;
    hits[hitCount].collider = c;
    hits[hitCount].point = r.point;
    hits[hitCount].normal = r.normal;
    ++hitCount;
  }

  // For a unit normal, y is the cosine of the slope. A limit of 45 degrees gives 0.707, so a 30
  // degree slope with 0.866 passes.
  bool Walkable(Vec3 n) const { return n.y >= cosSlope - 1e-4f; }

  // A steep contact on the rim of something walkable (a step's edge) still holds us up.
  bool EdgeOfWalkable(const Result& r, Vec3 center) {
    // On an edge the contact normal tilts although the top may be flat, so the ground is probed
    // 0.02 further in, towards the capsule's axis. A contact right under the axis gives no
    // direction to probe.
    Vec3 toAxis(center.x - r.point.x, 0, center.z - r.point.z);
    float len = toAxis.Length();
    if (len > 1e-4f && WalkableBelow(r.point + toAxis * (0.02f / len))) return true;
    // Walking onto a step: the edge ahead holds us once its top is walkable and low enough.
    return moveDir.SqrLength() > 0 && r.point.y <= stepTop && WalkableBelow(r.point + moveDir * 0.02f);
  }

  bool WalkableBelow(Vec3 point) {
    // The ray runs from 0.05 above the point to 0.05 below it, so a surface level with the point
    // lies inside its span.
    Vec3 origin = point + Vec3(0, 0.05f, 0);
    FilteredRayCallback cb;
    cb.mask = LayerMask::All();
    cb.hitTriggers = false;
    cb.ignore = self;
    cb.m_collisionFilterGroup = kGroupDynamic;
    cb.m_collisionFilterMask = -1;
    btVector3 from = ToBt(origin), to = ToBt(origin + Vec3(0, -0.1f, 0));
    im.world.rayTest(from, to, cb);
    return cb.hitRecord && Walkable(FromBt(cb.hitNormal).Normalized());
  }

  // How far to travel towards a hit so that `skin` stays between us and the surface.
  float Travel(const Result& r, Vec3 dir) const {
    // At a slant, more must be given up along the path to keep the same gap. With skin 0.08, a
    // head-on hit stops 0.08 short and one with cosine 0.5 stops 0.16 short. The floor of 0.1
    // limits this to ten skins, and the result is never a step backwards.
    float cosine = std::max(-Dot(dir, r.normal), 0.1f);
    return std::max(0.0f, r.distance - skin / cosine);
  }

  void Depenetrate(Vec3& pos) {
    for (int i = 0; i < kDepenetrateIterations; ++i) {
      // The contact test uses the object's own transform, so it must be at the position being
      // tried.
      self->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(pos)));
      PenetrationCallback cb;
      cb.self = self;
      cb.owner = &body.GetEntity();
      cb.m_collisionFilterGroup = kGroupDynamic;
      cb.m_collisionFilterMask = -1;
      im.world.contactTest(self, cb);
      if (cb.deepest >= 0) return;
      // Half a skin beyond the surface keeps the next test from finding the same contact again.
      pos += FromBt(cb.push) + FromBt(cb.push).Normalized() * (skin * 0.5f);
    }
  }

  // Collide-and-slide along `move`. Steep surfaces count as walls when `wallsForSteep`.
  void Slide(Vec3& pos, Vec3 move, bool wallsForSteep) {
    Vec3 remaining = move;
    Vec3 original = move;
    Vec3 prevNormal;
    bool hasPrev = false;
    for (int i = 0; i < kSlideIterations; ++i) {
      float len = remaining.Length();
      if (len < 1e-5f) return;
      Vec3 dir = remaining / len;
      Result r = Sweep(pos, pos + remaining);
      if (!r.hit) {
        pos += remaining;
        return;
      }
      float travel = Travel(r, dir);
      pos += dir * travel;
      Record(r, pos);
      Vec3 n = r.normal;
      if (!Walkable(n)) sideBlocked = true;
      if (wallsForSteep && !Walkable(n)) {
        // With its vertical part removed a steep slope acts as an upright wall, so the slide
        // cannot carry the capsule up it. A surface facing straight up or down has no sideways
        // part left and ends the slide.
        n.y = 0;
        if (n.SqrLength() < 1e-8f) return;
        n = n.Normalized();
      }
      Vec3 rest = dir * std::max(len - travel, 0.0f);
      // Takes away the part that runs into the surface. A rest of (1, 0, 0) against normal (-0.8,
      // 0, 0.6) has dot -0.8 and becomes (0.36, 0, 0.48).
      Vec3 slid = rest - n * Dot(rest, n);
      if (hasPrev && Dot(slid, prevNormal) < 0) {
        // In a crease between two surfaces: move along their intersection.
        Vec3 crease = Cross(prevNormal, n);
        float cl = crease.Length();
        if (cl < 1e-5f) return;
        crease = crease / cl;
        slid = crease * Dot(rest, crease);
      }
      // Stops instead of turning back against the requested move. Two flattened walls meet in a
      // vertical crease, so a horizontal move into their corner comes to zero and ends here.
      if (Dot(slid, original) <= 0) return;
      prevNormal = n;
      hasPrev = true;
      remaining = slid;
    }
  }

  // Moves down by `distance`; lands on walkable ground or slides off steep surfaces.
  void Down(Vec3& pos, float distance) {
    landedWalkable = false;
    landedSteep = false;
    Vec3 remaining(0, -distance, 0);
    for (int i = 0; i < kSlideIterations; ++i) {
      float len = remaining.Length();
      if (len < 1e-5f) return;
      Vec3 dir = remaining / len;
      Result r = Sweep(pos, pos + remaining);
      if (!r.hit) {
        pos += remaining;
        return;
      }
      float travel = Travel(r, dir);
      pos += dir * travel;
      Record(r, pos);
      if (Walkable(r.normal) || EdgeOfWalkable(r, pos)) {
        // The rest of the drop is discarded, so a character standing on a walkable slope does not
        // creep down it.
        landedWalkable = true;
        return;
      }
      // Stays set if a later round reaches walkable ground, so both landing flags can be true.
      landedSteep = true;
      Vec3 rest = dir * std::max(len - travel, 0.0f);
      Vec3 slid = rest - r.normal * Dot(rest, r.normal);
      if (slid.y >= -1e-5f) return;
      remaining = slid;
    }
  }

  // Up by `distance` at most; returns how far it went.
  float Up(Vec3& pos, float distance) {
    if (distance <= 0) return 0;
    Result r = Sweep(pos, pos + Vec3(0, distance, 0));
    if (!r.hit) {
      pos.y += distance;
      return distance;
    }
    float travel = Travel(r, Vec3::Up());
    pos.y += travel;
    Record(r, pos);
    return travel;
  }
};

CharacterBody::~CharacterBody() = default;

// Values are stored as loaded, which is why the shape code limits the radius again wherever it
// uses it.
void CharacterBody::Fields(FieldVisitor& v) {
  v("center", center_);
  v("height", height_);
  v("radius", radius_);
  v("stepOffset", stepOffset_);
  v("slopeLimit", slopeLimit_);
  v("skinWidth", skinWidth_);
  v("minMoveDistance", minMoveDistance_);
}

void CharacterBody::SetHeight(float h) {
  h = std::max(h, 0.0f);
  if (height_ == h) return;
  height_ = h;
  OnShapeChanged();
}

void CharacterBody::SetRadius(float r) {
  r = std::max(r, 0.01f);
  if (radius_ == r) return;
  radius_ = r;
  OnShapeChanged();
}

Vec3 CharacterBody::WorldCenter() const { return GetTransform().TransformPoint(center_); }

void CharacterBody::ShapePose(Vec3& position, Quat& rotation) const {
  position = WorldCenter();
  rotation = Quat::Identity();
}

// World scale is ignored, so height and radius are world units. Height 2 and radius 0.5 give a
// cylinder of length 1 between the caps.
void CharacterBody::BuildShape(ColliderShape& out, Vec3, bool) const {
  float r = std::max(radius_, 0.01f);
  out.shape = std::make_unique<btCapsuleShape>(r, std::max(height_ - 2 * r, 0.0f));
}

void CharacterBody::AppendWorldTriangles(std::vector<Vec3>& out) const {
  float r = std::max(radius_, 0.01f);
  AppendCapsuleTriangles(WorldCenter(), Quat::Identity(), 1, r, std::max(height_ * 0.5f - r, 0.0f), out);
}

// Brings the live Bullet capsule up to the current size without a rebuild. False means there is no
// capsule to update or it is already marked dirty, and OnShapeChanged then asks for a rebuild.
bool CharacterBody::RefreshCapsule() {
  ColliderRecord* rec = Record();
  if (!rec || !rec->object || !rec->shape.shape || rec->shapeDirty) return false;
  auto* capsule = static_cast<btCapsuleShape*>(rec->shape.shape.get());
  float r = std::max(radius_, 0.01f);
  float half = std::max(height_ * 0.5f - r, 0.0f);
  if (std::fabs(capsule->getRadius() - r) > 1e-6f || std::fabs(capsule->getHalfHeight() - half) > 1e-6f) {
    // Built again at the same address, so the Bullet object's pointer to its shape stays valid.
    capsule->~btCapsuleShape();
    new (capsule) btCapsuleShape(r, 2 * half);
  }
  return true;
}

void CharacterBody::OnShapeChanged() {
  if (!RefreshCapsule()) {
    MarkShapeDirty();
    return;
  }
  ColliderRecord* rec = Record();
  rec->object->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(WorldCenter())));
  // The broadphase box must follow the new size, or tests could miss a capsule that has grown.
  if (auto* pw = GetWorld().GetSystem<PhysicsWorld>()) pw->Bullet().updateSingleAabb(rec->object.get());
}

CollisionFlags CharacterBody::Move(Vec3 delta) {
  Transform& tr = GetTransform();
  // A body that is not live moves freely, without collision or hits.
  if (!IsLive()) {
    tr.Translate(delta);
    return kCollisionNone;
  }
  PhysicsWorld& pw = GetWorld().GetOrAddSystem<PhysicsWorld>();
  // Must come before the record is read and the sweeps run, as both rely on Bullet matching the
  // scene.
  pw.Sync();
  ColliderRecord* rec = Record();
  if (!rec || !rec->object || !rec->shape.shape) {
    tr.Translate(delta);
    return kCollisionNone;
  }
  RefreshCapsule();
  auto* capsule = static_cast<btCapsuleShape*>(rec->shape.shape.get());
  float r = std::max(radius_, 0.01f);
  float half = std::max(height_ * 0.5f - r, 0.0f);

  // One buffer per pass, so the plain pass does not overwrite the stepped pass's hits.
  Hit hits[2][kMaxHitsPerMove];
  Sweeper s{*this, pw.GetImpl(), rec->object.get(), capsule, std::max(skinWidth_, 0.001f),
            std::cos(slopeLimit_ * kDeg2Rad), half, r, kCollisionNone, hits[0], 0, false, false, false, {}, 0};

  const Vec3 start = WorldCenter();
  Vec3 pos = start;
  // Runs before the length test, so even a tiny move frees the capsule from an overlap.
  s.Depenetrate(pos);
  int chosen = 0;
  // A shorter move makes no sweeps, so it reports no contacts and leaves grounded_ false.
  if (delta.Length() >= minMoveDistance_) {
    Vec3 horizontal(delta.x, 0, delta.z);
    float up = std::max(delta.y, 0.0f);
    float down = std::max(-delta.y, 0.0f);
    bool stepping = horizontal.SqrLength() > 1e-12f && stepOffset_ > 0;
    s.moveDir = horizontal.SqrLength() > 1e-12f ? horizontal.Normalized() : Vec3{};
    const Vec3 before = pos;
    const CollisionFlags flagsBefore = s.flags;
    // The foot is half + r below the centre. Centre 1, half 0.5, radius 0.5 and step offset 0.3
    // give 1 - 1 + 0.3, plus a small tolerance: 0.301.
    s.stepTop = before.y - half - r + stepOffset_ + 1e-3f;
    // One pass: up (with the step allowance), along, then down by as much again.
    auto pass = [&](bool withStep, int slot) {
      s.hits = hits[slot];
      s.hitCount = 0;
      s.flags = flagsBefore;
      s.sideBlocked = false;
      Vec3 p = before;
      float climbed = s.Up(p, up + (withStep ? stepOffset_ : 0.0f));
      // Only height gained beyond the requested rise is given back. With a rise of 0.1 and a step
      // of 0.3, a ceiling that stops the climb at 0.25 leaves 0.15 to descend, ending 0.1 up on
      // open ground.
      float stepUsed = std::max(climbed - up, 0.0f);
      if (climbed < up - 1e-4f) s.flags |= kCollisionAbove;
      s.Slide(p, horizontal, true);
      s.Down(p, stepUsed + down);
      return p;
    };
    pos = pass(stepping, 0);
    if (stepping && (s.sideBlocked || s.landedSteep)) {
      // The step may be what blocked us (a low ceiling) or what lifted us onto a steep slope:
      // compare with the plain move and keep the better one.
      Vec3 stepped = pos;
      CollisionFlags steppedFlags = s.flags;
      int steppedHits = s.hitCount;
      bool climbedSteep = s.landedSteep && stepped.y > before.y + 1e-3f;
      Vec3 plain = pass(false, 1);
      auto progress = [&](Vec3 p) { return Dot(p - before, s.moveDir); };
      // The small margin lets the stepped move win a tie.
      if (climbedSteep || progress(plain) > progress(stepped) + 1e-4f) {
        pos = plain;
        chosen = 1;
      } else {
        pos = stepped;
        // The plain pass has overwritten the sweeper's flags and count, so the stepped ones are
        // put back.
        s.flags = steppedFlags;
        s.hitCount = steppedHits;
      }
    }
  }

  // Applied as a difference, because the capsule's centre need not be the entity's origin.
  tr.SetPosition(tr.Position() + (pos - start));
  rec->object->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(WorldCenter())));
  pw.Bullet().updateSingleAabb(rec->object.get());
  // Taken after the transform is written, so the stamp describes the pose Bullet has just been
  // given.
  rec->poseStamp = PoseStamp(GetEntity());

  // Hits are heard before the velocity and flags of this move replace the last ones.
  Deliver(hits[chosen], s.hitCount, delta);
  float dt = GetWorld().GetTime().DeltaTime();
  // Uses the distance really covered, including any push out of an overlap, not the requested one.
  velocity_ = dt > 0 ? (pos - start) / dt : Vec3{};
  grounded_ = (s.flags & kCollisionBelow) != 0;
  lastFlags_ = s.flags;
  return s.flags;
}

void CharacterBody::Deliver(const Hit* hits, int count, Vec3 delta) {
  if (count == 0) return;
  Entity& e = GetEntity();
  float len = delta.Length();
  Vec3 dir = len > 0 ? delta / len : Vec3{};
  for (int h = 0; h < count; ++h) {
    Collider* c = hits[h].collider.Get();
    if (!c) continue;
    ControllerHit info;
    info.controller = this;
    info.collider = c;
    info.entity = &c->GetEntity();
    info.rigidbody = c->AttachedRigidbody();
    info.point = hits[h].point;
    info.normal = hits[h].normal;
    info.moveDirection = dir;
    info.moveLength = len;
    // Goes by index and reads the size each round, because a script's handler may add components
    // and move the list.
    for (size_t i = 0; i < e.Components().size(); ++i) {
      auto* s = dynamic_cast<Script*>(e.Components()[i].get());
      if (s && s->IsLive() && s->Overrides(kHookControllerHit)) s->OnControllerHit(info);
    }
  }
}

}  // namespace Platform
