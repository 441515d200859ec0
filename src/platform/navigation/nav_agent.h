// NavAgent: moves and turns its entity along paths on the scene's navmesh.
//   Path requests are answered at the next navigation update (frame step 6), so PathPending()
//   is true from SetDestination() until then.
//   On arrival (within the stopping distance of the destination) the agent stands still with
//   a velocity of exactly zero and keeps its path: HasPath() stays true and
//   RemainingDistance() is at most StoppingDistance().
//   With no path, RemainingDistance() is 0 and Velocity() is zero.
//   Disabling takes the agent off the mesh; enabling places it where its entity stands, not
//   halted and with no path.
// The entity's origin is its feet. Depends on core; Detour stays inside the .cpp.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/navigation/nav_mesh.h"

namespace Platform {

class NavigationSystem;

class NavAgent : public Component {
 public:
  NavAgent();
  ~NavAgent() override;

  // Asks for a path to `target`. A target off the mesh goes to the nearest point of the mesh
  // near it; one that cannot be reached ends with no path and the agent stops. False when
  // the agent is disabled or not on the mesh.
  bool SetDestination(Vec3 target);
  // The point the agent heads for: the requested one until the path is found, then its
  // nearest point on the mesh.
  Vec3 Destination() const;
  bool PathPending() const { return pending_; }
  bool HasPath() const { return hasPath_; }
  // Along the path from the agent to its destination; 0 with no path. While a new path is
  // pending it still reports the old one.
  float RemainingDistance() const { return remaining_; }
  // Drops the path and stops at once.
  void ResetPath();

  // Halting stops the agent at once and keeps its path; un-halting accelerates along it again.
  bool IsStopped() const { return halted_; }
  void SetIsStopped(bool halted) { halted_ = halted; }

  // Places the agent at `position` (snapped to the mesh), with no path. While disabled it
  // only moves the entity, where enabling will place the agent. False if the agent is
  // enabled and there is no mesh near `position`.
  bool Warp(Vec3 position);
  bool IsOnNavMesh() const { return placed_; }

  Vec3 Velocity() const { return velocity_; }
  float Speed() const { return speed_; }
  void SetSpeed(float s) { speed_ = s < 0 ? 0 : s; }
  float Acceleration() const { return acceleration_; }
  void SetAcceleration(float a) { acceleration_ = a < 0 ? 0 : a; }
  // Degrees per second the entity turns towards its heading.
  float AngularSpeed() const { return angularSpeed_; }
  void SetAngularSpeed(float a) { angularSpeed_ = a < 0 ? 0 : a; }
  float StoppingDistance() const { return stoppingDistance_; }
  void SetStoppingDistance(float d) { stoppingDistance_ = d < 0 ? 0 : d; }
  // Slow down ahead of the destination so as to stop at the stopping distance; without it
  // the agent walks at full speed up to that point and stops there.
  bool AutoBraking() const { return autoBraking_; }
  void SetAutoBraking(bool b) { autoBraking_ = b; }
  // The mesh is baked for the scene's agent size; these size the search around the agent
  // and its guide.
  float Height() const { return height_; }
  void SetHeight(float h) { height_ = h < 0 ? 0 : h; }
  float Radius() const { return radius_; }
  void SetRadius(float r) { radius_ = r < 0 ? 0 : r; }

  // Guide view: the corners of the path ahead, as segments from the agent on.
  void AppendPathSegments(std::vector<NavDebugSegment>& out) const;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationSystem;
  struct Detour;

  // Called by the system.
  void Step(float dt, const NavMesh& mesh);
  void PlaceAt(Vec3 position, const NavMesh& mesh);
  void DropMesh();
  void ClearMotion();
  void ResolvePath(const NavMesh& mesh);
  // Straight path from the agent along its corridor into the system's scratch; its length.
  float StraightPath(const NavMesh& mesh, int& count) const;
  NavigationSystem* System() const;

  std::unique_ptr<Detour> detour_;
  float speed_ = 3.5f;
  float angularSpeed_ = 120.0f;
  float acceleration_ = 8.0f;
  float stoppingDistance_ = 0.0f;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  bool autoBraking_ = true;

  bool placed_ = false;
  bool pending_ = false;
  bool hasPath_ = false;
  bool halted_ = false;
  Vec3 requested_{};
  Vec3 target_{};
  float remaining_ = 0;
  float currentSpeed_ = 0;
  Vec3 velocity_{};
  Vec3 lastWritten_{};
};

}  // namespace Platform
