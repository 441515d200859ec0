// NavMesh: a baked navigation mesh (Recast voxelisation, one Detour tile) and the queries the
// agents share. Built from a NavGeometry with NavBakeSettings.
// Depends on core math; Recast/Detour types are only forward-declared here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/navigation/nav_bake_settings.h"
#include "platform/navigation/nav_geometry.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace Platform {

// Keeps a path away from a point: walking on a polygon that comes within `radius` of `point`
// costs `cost` times its length (a cost above 1 steers round when a way round is not much
// longer; the polygon is the unit, so the walk may still pass nearer than `radius`).
struct NavAvoid {
  Vec3 point;
  float radius = 0;
  float cost = 1;
};

struct NavPathOptions {
  // How far off the mesh each end may lie, on each axis.
  Vec3 halfExtents{0.5f, 2.0f, 0.5f};
  std::vector<NavAvoid> avoid;
  // Accept a walk that ends at the mesh's nearest point to an unreachable goal.
  bool allowPartial = false;
};

// A walk on the mesh: its corners from the start (on the mesh) to the end, where it turns.
struct NavPath {
  std::vector<Vec3> corners;
  // The walk ends on the goal's polygon (else it stops as near as the mesh allows).
  bool complete = false;
  // Along the corners.
  float Length() const;
};

// A line segment for the guide view.
struct NavDebugSegment {
  Vec3 a;
  Vec3 b;
};

class NavMesh {
 public:
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // Null, with the reason in `error`, when the geometry has nothing to walk on or a bake
  // step fails.
  static std::unique_ptr<NavMesh> Bake(const NavGeometry& geometry, const NavBakeSettings& settings,
                                       std::string& error);

  const NavBakeSettings& Settings() const { return settings_; }
  int PolygonCount() const { return polygonCount_; }

  // The point of the mesh nearest to `p` within `halfExtents` on each axis; false if none.
  bool FindNearestPoint(Vec3 p, Vec3 halfExtents, Vec3& out) const;
  // True when a walk from `from` to `to` (both snapped to the mesh within `halfExtents`)
  // reaches `to`'s polygon.
  bool IsReachable(Vec3 from, Vec3 to, Vec3 halfExtents) const;
  // The shortest walk from `from` to `to` (each snapped to the mesh within the options'
  // extents). False, with `out` empty, when an end is off the mesh or not finite, or when the
  // goal cannot be reached and a partial walk was not asked for.
  bool FindPath(Vec3 from, Vec3 to, NavPath& out, const NavPathOptions& options = {}) const;

  // Guide view: every polygon edge once (outer edges and those between polygons), and the
  // detail triangles (three vertices each).
  void AppendEdges(std::vector<NavDebugSegment>& out) const;
  void AppendTriangles(std::vector<Vec3>& out) const;

  // For the agents.
  dtNavMesh* Detour() const { return mesh_; }
  dtNavMeshQuery* Query() const { return query_; }
  const dtQueryFilter* Filter() const { return filter_.get(); }

  // Longest corridor an agent keeps, in polygons.
  static constexpr int kMaxPathPolygons = 256;
  // Most avoided points one path query takes.
  static constexpr int kMaxAvoid = 8;

 private:
  NavMesh() = default;

  NavBakeSettings settings_;
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  std::unique_ptr<dtQueryFilter> filter_;
  int polygonCount_ = 0;
};

}  // namespace Platform
