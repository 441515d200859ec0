// CharacterBody: an upright capsule moved by Move(delta) with collide-and-slide against the
// level (Bullet sweeps). It slides along walls and corners, climbs steps up to `stepOffset`,
// treats slopes steeper than `slopeLimit` as walls and keeps `skinWidth` away from surfaces.
// Triggers and colliders in its own hierarchy (an item held in the hand) never block it.
// Other queries see it as a capsule collider on its entity's layer; dynamic bodies bump into it
// but never push it, and walking into a loose one pushes it away (waking it) like any kinematic
// body would. After each move the scripts on its entity hear OnControllerHit for every
// collider the move touched.
// Depends on core; Bullet stays in the physics world.
#pragma once

#include <cstdint>

#include "platform/physics/collider.h"
#include "platform/physics/controller_hit.h"

namespace Platform {

// Bits of what Move() touched.
enum CollisionFlag : uint32_t {
  kCollisionNone = 0,
  kCollisionSides = 1u << 0,
  kCollisionAbove = 1u << 1,
  kCollisionBelow = 1u << 2,
};
using CollisionFlags = uint32_t;

class CharacterBody : public Collider {
 public:
  static constexpr int kMaxHitsPerMove = 16;

  CharacterBody() = default;
  ~CharacterBody() override;

  // Moves by `delta` (world units) with collision; returns the CollisionFlag bits touched.
  CollisionFlags Move(Vec3 delta);

  bool IsGrounded() const { return grounded_; }
  // Velocity of the last move: distance actually travelled over the frame's duration.
  Vec3 Velocity() const { return velocity_; }
  CollisionFlags LastFlags() const { return lastFlags_; }

  float Height() const { return height_; }
  void SetHeight(float h);
  float Radius() const { return radius_; }
  void SetRadius(float r);
  float StepOffset() const { return stepOffset_; }
  void SetStepOffset(float s) { stepOffset_ = s < 0 ? 0 : s; }
  float SlopeLimit() const { return slopeLimit_; }
  void SetSlopeLimit(float degrees) { slopeLimit_ = Clamp(degrees, 0.0f, 90.0f); }
  float SkinWidth() const { return skinWidth_; }
  void SetSkinWidth(float s) { skinWidth_ = s < 0.001f ? 0.001f : s; }
  float MinMoveDistance() const { return minMoveDistance_; }
  // World-space centre of the capsule.
  Vec3 WorldCenter() const;

  bool IsCharacterBody() const override { return true; }
  // Always upright, whatever the entity's rotation.
  void ShapePose(Vec3& position, Quat& rotation) const override;
  void AppendWorldTriangles(std::vector<Vec3>& out) const override;
  void BuildShape(ColliderShape& out, Vec3 worldScale, bool forDynamicBody) const override;
  void Fields(FieldVisitor& v) override;

 protected:
  // Crouching changes height and centre every frame: the capsule is rebuilt in place.
  void OnShapeChanged() override;

 private:
  // Makes the Bullet capsule match height and radius; false when there is none yet.
  bool RefreshCapsule();
  struct Hit;
  struct Sweeper;
  // Sets the loose bodies the move walked into going at `velocity`'s pace away from us.
  void Push(const Hit* hits, int count, Vec3 velocity);
  void Deliver(const Hit* hits, int count, Vec3 delta);

  float height_ = 2;
  float radius_ = 0.5f;
  float stepOffset_ = 0.3f;
  float slopeLimit_ = 45;
  float skinWidth_ = 0.02f;
  float minMoveDistance_ = 0.001f;
  bool grounded_ = false;
  Vec3 velocity_{};
  CollisionFlags lastFlags_ = kCollisionNone;
};

}  // namespace Platform
