/*
 * Bakes a triangle soup into a single-tile Detour navmesh with Recast, then answers nearest-point,
 * reachability and path queries on it and lists its edges and triangles. Bake runs its stages in a
 * fixed order, each fed by earlier results, and returns either a mesh with its query and filter
 * ready or null with the error text set. The queries share one Detour query object, and FindPath
 * rewrites polygon areas in the mesh while it searches, so calls on one mesh must not overlap
 * across threads.
 */
#include "platform/navigation/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <cmath>

namespace Platform {

namespace {

// The filter includes only polygons carrying this flag, so one baked with flags 0 is never
// entered.
constexpr unsigned short kWalkFlag = 1;
// Polygons baked walkable carry RC_WALKABLE_AREA (63); a path query marks the ones it avoids
// with areas from here up.
constexpr unsigned char kFirstAvoidArea = 1;
// Size of the straight-path buffer; a path returned by FindPath has at most this many corners.
constexpr int kMaxCorners = 256;

bool Finite(Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The polygons of a walk between two points snapped to the mesh.
struct PolygonWalk {
  dtPolyRef path[NavMesh::kMaxPathPolygons];
  int count = 0;
  // The polygon the goal snapped to. A walk whose last polygon is a different one is partial.
  dtPolyRef endRef = 0;
  float start[3];
  float end[3];
};

// False when an end is not finite or has no mesh near it, or the search fails.
bool Walk(const dtNavMeshQuery& query, const dtQueryFilter& filter, Vec3 from, Vec3 to, Vec3 halfExtents,
          PolygonWalk& w) {
  if (!Finite(from) || !Finite(to) || !Finite(halfExtents)) return false;
  dtPolyRef startRef = 0;
  // Detour reads three floats from the address of x, which relies on the packed Vec3 layout
  // asserted in Bake.
  query.findNearestPoly(&from.x, &halfExtents.x, &filter, &startRef, w.start);
  query.findNearestPoly(&to.x, &halfExtents.x, &filter, &w.endRef, w.end);
  // Detour reports success with a zero ref when the search box holds no accepted polygon, so the
  // refs are tested, not the status.
  if (!startRef || !w.endRef) return false;
  // A partial path is a success here too; callers compare its last polygon with endRef. The count
  // test makes path[count - 1] valid for them.
  return dtStatusSucceed(
             query.findPath(startRef, w.endRef, w.start, w.end, &filter, w.path, &w.count, NavMesh::kMaxPathPolygons)) &&
         w.count > 0;
}

// Owns every intermediate Recast object of one bake.
struct BakeScratch {
  rcHeightfield* solid = nullptr;
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* cset = nullptr;
  rcPolyMesh* pmesh = nullptr;
  rcPolyMeshDetail* dmesh = nullptr;
  // Runs on each return from Bake, whatever stage it reached; the free functions accept the null
  // pointers of stages not started.
  ~BakeScratch() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
  }
};

// Recast reports through its context; we only need the failures, which we name ourselves.
class QuietContext : public rcContext {
 public:
  // The false turns off the context's logging and timers.
  QuietContext() : rcContext(false) {}
};

}  // namespace

// The query points into the mesh, so it is freed first. Freeing the mesh also frees the tile data
// it took over in Bake.
NavMesh::~NavMesh() {
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
}

std::unique_ptr<NavMesh> NavMesh::Bake(const NavGeometry& geometry, const NavBakeSettings& s,
                                       std::string& error) {
  // Also protects the access to vertices[0] below.
  if (geometry.Empty()) {
    error = "no walkable or obstacle geometry";
    return nullptr;
  }
  const int nverts = static_cast<int>(geometry.vertices.size());
  const int ntris = static_cast<int>(geometry.TriangleCount());
  const float* verts = &geometry.vertices[0].x;
  static_assert(sizeof(Vec3) == 3 * sizeof(float));
  // The soup shares no vertices, so the index list just counts up: triangle 2 uses 6, 7 and 8.
  std::vector<int> tris(static_cast<size_t>(ntris) * 3);
  for (int i = 0; i < ntris * 3; ++i) tris[static_cast<size_t>(i)] = i;

  // Both windings count: collider triangles and hand-made floors may face either way, and a
  // slab's underside merges into its own span anyway.
  const float cosSlope = std::cos(s.agentMaxSlope * kDeg2Rad);
  // Obstacles and steep faces keep the null area: they are still rasterised as solid, but their
  // surface is not walkable.
  std::vector<unsigned char> areas(static_cast<size_t>(ntris), RC_NULL_AREA);
  for (int t = 0; t < ntris; ++t) {
    if (geometry.areas[static_cast<size_t>(t)] != NavArea::Walkable) continue;
    Vec3 a = geometry.vertices[static_cast<size_t>(t) * 3];
    Vec3 n = Cross(geometry.vertices[static_cast<size_t>(t) * 3 + 1] - a,
                   geometry.vertices[static_cast<size_t>(t) * 3 + 2] - a);
    float len = n.Length();
    // |n.y| / len is the cosine of the tilt, multiplied out so that nothing divides by zero. With
    // a 45 degree limit (about 0.707) a 30 degree ramp gives 0.866 and passes, a 60 degree one
    // gives 0.5 and fails. Degenerate triangles have len 0 and stay unwalkable.
    if (len > 0 && std::fabs(n.y) >= cosSlope * len) areas[static_cast<size_t>(t)] = RC_WALKABLE_AREA;
  }

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Agent limits become whole cells, rounded to the cautious side: height and radius up, climb
  // down. A radius of 0.5 with cells of 0.2 is 2.5 and becomes 3; a climb of 0.35 with cells of
  // 0.1 becomes 3.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  // 12 units with cells of 0.25 give 48. A result of 0 means no length limit, and a length below
  // one cell also truncates to 0.
  cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
  cfg.maxSimplificationError = s.edgeMaxError;
  // Recast wants areas in cells, so the side lengths are squared: 4 becomes 16 and 20 becomes 400.
  cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
  cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
  cfg.maxVertsPerPoly = 6;
  // Both detail values are passed in world units: 6 cells of 0.2 become 1.2.
  cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cfg.cs * s.detailSampleDistance;
  cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
  // The vertical bounds are adjusted next. With a lowest point of 0 and cells of 0.1, bmin y
  // becomes -0.099; a floor at 0 is then 0.99 cells up and snaps to 1 cell, which is 0.001 in the
  // world.
  rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
  // Span tops snap up to the next cell boundary. A vertical grid aligned to the world, just
  // above each multiple of the cell height, keeps floors at such heights (0, 0.1, 3.0)
  // within a hundredth of a cell instead of up to a whole cell above.
  cfg.bmin[1] = (std::floor(cfg.bmin[1] / cfg.ch) - 1.0f + 0.01f) * cfg.ch;
  // Room above the highest floor so agents standing there keep their clearance.
  cfg.bmax[1] += s.agentHeight;
  // Counts cells along x and z only, so cfg.height is the depth of the grid, not its vertical
  // size.
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // Baking time grows with the grid: a million cells (150 m square at 0.15 m) bakes in well under
  // a second; far larger grids come from runaway scales and would stall the load for minutes.
  constexpr long long kMaxCells = 1ll << 20;
  // The cast comes before the multiplication so that a huge grid cannot overflow int. An extent
  // under half a cell rounds to 0 and is refused too.
  if (cfg.width <= 0 || cfg.height <= 0 || static_cast<long long>(cfg.width) * cfg.height > kMaxCells) {
    error = "the geometry spans " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) +
            " cells, more than " + std::to_string(kMaxCells) + ": raise cellSize or mark less geometry";
    return nullptr;
  }

  QuietContext ctx;
  BakeScratch b;
  // Each object is stored in b before it is built, so the failure returns need no cleanup of their
  // own.
  b.solid = rcAllocHeightfield();
  if (!b.solid || !rcCreateHeightfield(&ctx, *b.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    error = "could not create the voxel grid";
    return nullptr;
  }
  // When overlapping spans merge with tops no further apart than walkableClimb, the walkable area
  // wins over the null one.
  if (!rcRasterizeTriangles(&ctx, verts, nverts, tris.data(), areas.data(), ntris, *b.solid, cfg.walkableClimb)) {
    error = "could not rasterise the geometry";
    return nullptr;
  }
  // The order matters: this filter makes low steps above walkable ground walkable again, and the
  // next two remove ledges and places with too little headroom. Run last, it could restore spans
  // they had rejected.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *b.solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *b.solid);

  b.chf = rcAllocCompactHeightfield();
  if (!b.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid, *b.chf)) {
    error = "could not build the compact heightfield";
    return nullptr;
  }
  // Erosion comes first so that regions cover only places where the agent's centre fits, and the
  // regions need the distance field. The border size is 0 because the mesh is one tile.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *b.chf) || !rcBuildDistanceField(&ctx, *b.chf) ||
      !rcBuildRegions(&ctx, *b.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    error = "could not build the regions";
    return nullptr;
  }
  b.cset = rcAllocContourSet();
  if (!b.cset || !rcBuildContours(&ctx, *b.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *b.cset)) {
    error = "could not build the contours";
    return nullptr;
  }
  b.pmesh = rcAllocPolyMesh();
  if (!b.pmesh || !rcBuildPolyMesh(&ctx, *b.cset, cfg.maxVertsPerPoly, *b.pmesh)) {
    error = "could not build the polygons";
    return nullptr;
  }
  b.dmesh = rcAllocPolyMeshDetail();
  // Heights are sampled from the compact heightfield, so chf must outlive the contour and polygon
  // stages.
  if (!b.dmesh ||
      !rcBuildPolyMeshDetail(&ctx, *b.pmesh, *b.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *b.dmesh)) {
    error = "could not build the detail mesh";
    return nullptr;
  }
  // The stages can succeed with an empty result, for instance when only obstacles went in.
  if (b.pmesh->npolys == 0) {
    error = "nothing to walk on";
    return nullptr;
  }
  // Recast leaves the flags at 0, which the query filter rejects; without this loop no search
  // would find a polygon.
  for (int i = 0; i < b.pmesh->npolys; ++i)
    b.pmesh->flags[i] = b.pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

  dtNavMeshCreateParams params{};
  params.verts = b.pmesh->verts;
  params.vertCount = b.pmesh->nverts;
  params.polys = b.pmesh->polys;
  params.polyAreas = b.pmesh->areas;
  params.polyFlags = b.pmesh->flags;
  params.polyCount = b.pmesh->npolys;
  params.nvp = b.pmesh->nvp;
  params.detailMeshes = b.dmesh->meshes;
  params.detailVerts = b.dmesh->verts;
  params.detailVertsCount = b.dmesh->nverts;
  params.detailTris = b.dmesh->tris;
  params.detailTriCount = b.dmesh->ntris;
  // The agent sizes go in as world units here, unlike the cell counts in cfg.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  rcVcopy(params.bmin, b.pmesh->bmin);
  rcVcopy(params.bmax, b.pmesh->bmax);
  // Polygon vertices are stored as whole cells from bmin; Detour turns them back into world
  // positions with these sizes.
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  int dataSize = 0;
  // Copies everything into one block, so the finished mesh keeps no pointers into b.
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
    error = "could not build the navmesh data (too many vertices for one tile?)";
    return nullptr;
  }
  std::unique_ptr<NavMesh> nav(new NavMesh());
  nav->settings_ = s;
  nav->polygonCount_ = b.pmesh->npolys;
  nav->mesh_ = dtAllocNavMesh();
  // On success the mesh owns data and frees it with the tile. On failure it is still owned here,
  // hence the dtFree.
  if (!nav->mesh_ || dtStatusFailed(nav->mesh_->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);
    error = "could not initialise the navmesh";
    return nullptr;
  }
  nav->query_ = dtAllocNavMeshQuery();
  // A search that uses up its 4096 nodes still succeeds, with the best path found so far, which
  // callers see as partial.
  if (!nav->query_ || dtStatusFailed(nav->query_->init(nav->mesh_, 4096))) {
    error = "could not initialise the navmesh query";
    return nullptr;
  }
  nav->filter_ = std::make_unique<dtQueryFilter>();
  nav->filter_->setIncludeFlags(kWalkFlag);
  nav->filter_->setExcludeFlags(0);
  return nav;
}

bool NavMesh::FindNearestPoint(Vec3 p, Vec3 halfExtents, Vec3& out) const {
  if (!Finite(p) || !Finite(halfExtents)) return false;
  dtPolyRef ref = 0;
  float nearest[3];
  // A zero ref means nothing was found in the box; out is left untouched on failure.
  if (dtStatusFailed(query_->findNearestPoly(&p.x, &halfExtents.x, filter_.get(), &ref, nearest)) || !ref)
    return false;
  out = {nearest[0], nearest[1], nearest[2]};
  return true;
}

bool NavMesh::IsReachable(Vec3 from, Vec3 to, Vec3 halfExtents) const {
  PolygonWalk w;
  // Walk must come first: only its success guarantees a count of at least 1 for the index.
  return Walk(*query_, *filter_, from, to, halfExtents, w) && w.path[w.count - 1] == w.endRef;
}

float NavPath::Length() const {
  float length = 0;
  // Starting at 1 gives an empty or single-corner path a length of 0.
  for (size_t i = 1; i < corners.size(); ++i) length += Distance(corners[i - 1], corners[i]);
  return length;
}

// Marks the avoided polygons, searches, restores them, then turns the polygon path into corners.
// Corners are added only at the very end, so a false return leaves the list empty.
bool NavMesh::FindPath(Vec3 from, Vec3 to, NavPath& out, const NavPathOptions& options) const {
  out.corners.clear();
  out.complete = false;
  // Each avoided circle takes one area number, and this cap keeps them in the range the overlap
  // test below recognises.
  if (options.avoid.size() > static_cast<size_t>(kMaxAvoid)) return false;
  for (const NavAvoid& a : options.avoid)
    if (!Finite(a.point) || !std::isfinite(a.radius) || !std::isfinite(a.cost) || a.cost <= 0) return false;

  // Avoided polygons get an area of their own for this one query, priced by its filter; the
  // mesh is shared, so every area is put back before returning.
  dtQueryFilter filter = *filter_;
  std::vector<std::pair<dtPolyRef, unsigned char>> marked;
  for (size_t k = 0; k < options.avoid.size(); ++k) {
    const NavAvoid& a = options.avoid[k];
    const unsigned char area = static_cast<unsigned char>(kFirstAvoidArea + k);
    filter.setAreaCost(area, a.cost);
    for (int t = 0; t < mesh_->getMaxTiles(); ++t) {
      const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh_)->getTile(t);
      if (!tile || !tile->header) continue;
      const dtPolyRef base = mesh_->getPolyRefBase(tile);
      for (int i = 0; i < tile->header->polyCount; ++i) {
        const dtPolyRef ref = base | static_cast<dtPolyRef>(i);
        float closest[3];
        if (dtStatusFailed(query_->closestPointOnPoly(ref, &a.point.x, closest, nullptr))) continue;
        // Distance is taken to the polygon's nearest point, so a large polygon that a circle
        // merely touches is priced as a whole.
        if (Distance(a.point, {closest[0], closest[1], closest[2]}) > a.radius) continue;
        unsigned char was = 0;
        mesh_->getPolyArea(ref, &was);
        // Where two avoided circles overlap the dearer one prices the polygon.
        const bool avoided = was >= kFirstAvoidArea && was < kFirstAvoidArea + kMaxAvoid;
        // With costs 5 then 3 the polygon keeps 5; with 3 then 5 it is marked again. Its original
        // area is recorded only the first time, so restoring never brings back another circle's
        // area.
        if (avoided && filter.getAreaCost(was) >= a.cost) continue;
        if (!avoided) marked.push_back({ref, was});
        mesh_->setPolyArea(ref, area);
      }
    }
  }
  PolygonWalk w;
  // The result is held rather than returned, so the areas are restored on failure too.
  const bool found = Walk(*query_, filter, from, to, options.halfExtents, w);
  for (auto it = marked.rbegin(); it != marked.rend(); ++it) mesh_->setPolyArea(it->first, it->second);
  if (!found) return false;

  out.complete = w.path[w.count - 1] == w.endRef;
  if (!out.complete && !options.allowPartial) return false;
  // A partial walk ends at the last polygon's point nearest the goal.
  float end[3] = {w.end[0], w.end[1], w.end[2]};
  // The snapped goal lies on a polygon the walk never reached, so the end is moved onto the last
  // one it did.
  if (!out.complete) query_->closestPointOnPoly(w.path[w.count - 1], w.end, end, nullptr);
  std::vector<float> points(kMaxCorners * 3);
  int n = 0;
  if (dtStatusFailed(query_->findStraightPath(w.start, end, w.path, w.count, points.data(), nullptr, nullptr, &n,
                                              kMaxCorners)) ||
      n == 0)
    return false;
  out.corners.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out.corners.push_back({points[i * 3], points[i * 3 + 1], points[i * 3 + 2]});
  return true;
}

void NavMesh::AppendEdges(std::vector<NavDebugSegment>& out) const {
  const dtNavMesh& nm = *mesh_;
  for (int t = 0; t < nm.getMaxTiles(); ++t) {
    const dtMeshTile* tile = nm.getTile(t);
    if (!tile || !tile->header) continue;
    for (int i = 0; i < tile->header->polyCount; ++i) {
      const dtPoly& poly = tile->polys[i];
      if (poly.getType() != DT_POLYTYPE_GROUND) continue;
      for (int j = 0; j < poly.vertCount; ++j) {
        // An edge between two polygons is listed by the one with the lower index only.
        unsigned short nei = poly.neis[j];
        // neis stores the neighbour's index plus one, and 0 for a border. For polygons 2 and 5,
        // polygon 2 sees 6 and lists the edge; polygon 5 sees 3, and since 2 < 5 it skips. Borders
        // and external links are always listed.
        if (nei != 0 && !(nei & DT_EXT_LINK) && static_cast<int>(nei - 1) < i) continue;
        const float* va = &tile->verts[poly.verts[j] * 3];
        // The modulo closes the outline from the last vertex back to the first.
        const float* vb = &tile->verts[poly.verts[(j + 1) % poly.vertCount] * 3];
        out.push_back({{va[0], va[1], va[2]}, {vb[0], vb[1], vb[2]}});
      }
    }
  }
}

void NavMesh::AppendTriangles(std::vector<Vec3>& out) const {
  const dtNavMesh& nm = *mesh_;
  for (int t = 0; t < nm.getMaxTiles(); ++t) {
    const dtMeshTile* tile = nm.getTile(t);
    if (!tile || !tile->header) continue;
    for (int i = 0; i < tile->header->polyCount; ++i) {
      const dtPoly& poly = tile->polys[i];
      // Detail meshes exist for ground polygons only, so other types must be skipped before
      // indexing detailMeshes.
      if (poly.getType() != DT_POLYTYPE_GROUND) continue;
      const dtPolyDetail& pd = tile->detailMeshes[i];
      for (int j = 0; j < pd.triCount; ++j) {
        // Four bytes per triangle: three corner indices and a flag byte.
        const unsigned char* tri = &tile->detailTris[(pd.triBase + j) * 4];
        for (int k = 0; k < 3; ++k) {
          // Indices below vertCount are the polygon's own corners and the rest are detail
          // vertices. With vertCount 5 and vertBase 10, index 6 reads detail vertex 11.
          const float* v = tri[k] < poly.vertCount
                               ? &tile->verts[poly.verts[tri[k]] * 3]
                               : &tile->detailVerts[(pd.vertBase + tri[k] - poly.vertCount) * 3];
          out.push_back({v[0], v[1], v[2]});
        }
      }
    }
  }
}

}  // namespace Platform
