#include "platform/navigation/nav_agent.h"

#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <cmath>

#include "platform/core/entity.h"
#include "platform/core/fields.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/navigation/navigation_system.h"

namespace Platform {

namespace {

constexpr int kMaxStraight = 64;

// One game thread: the agents share these buffers, so an update allocates nothing.
struct Scratch {
  float points[kMaxStraight * 3];
  unsigned char flags[kMaxStraight];
  dtPolyRef path[NavMesh::kMaxPathPolygons];
};
Scratch g_scratch;

Vec3 ToVec(const float* p) { return {p[0], p[1], p[2]}; }

// Search boxes (half sizes): where the agent stands, and around a requested destination.
Vec3 PlacementExtents(float radius, float height) { return {radius + 1.0f, std::max(height, 1.0f), radius + 1.0f}; }
Vec3 DestinationExtents(float height) { return {2.0f, std::max(height, 1.0f) + 1.0f, 2.0f}; }

}  // namespace

struct NavAgent::Detour {
  dtPathCorridor corridor;
  Detour() { corridor.init(NavMesh::kMaxPathPolygons); }
};

NavAgent::NavAgent() : detour_(std::make_unique<Detour>()) {}
NavAgent::~NavAgent() = default;

void NavAgent::Fields(FieldVisitor& v) {
  v("speed", speed_);
  v("angularSpeed", angularSpeed_);
  v("acceleration", acceleration_);
  v("stoppingDistance", stoppingDistance_);
  v("radius", radius_);
  v("height", height_);
  v("autoBraking", autoBraking_);
}

NavigationSystem* NavAgent::System() const { return GetWorld().GetSystem<NavigationSystem>(); }

void NavAgent::ClearMotion() {
  pending_ = false;
  hasPath_ = false;
  remaining_ = 0;
  currentSpeed_ = 0;
  velocity_ = {};
}

void NavAgent::OnEnable() {
  ClearMotion();
  halted_ = false;
  placed_ = false;
  NavigationSystem& sys = GetWorld().GetOrAddSystem<NavigationSystem>();
  sys.Register(this);
  // During a scene load the mesh comes after every component is live; the system places
  // the agent then.
  if (!GetScene().Building() && sys.Mesh()) PlaceAt(GetTransform().Position(), *sys.Mesh());
}

void NavAgent::OnDisable() {
  ClearMotion();
  halted_ = false;
  placed_ = false;
  if (NavigationSystem* sys = System()) sys->Unregister(this);
}

void NavAgent::DropMesh() {
  ClearMotion();
  placed_ = false;
}

void NavAgent::PlaceAt(Vec3 position, const NavMesh& mesh) {
  ClearMotion();
  placed_ = false;
  dtPolyRef ref = 0;
  float nearest[3];
  Vec3 ext = PlacementExtents(radius_, height_);
  mesh.Query()->findNearestPoly(&position.x, &ext.x, mesh.Filter(), &ref, nearest);
  if (!ref) return;
  detour_->corridor.reset(ref, nearest);
  placed_ = true;
  Transform& tr = GetTransform();
  tr.SetPosition(ToVec(nearest));
  lastWritten_ = tr.Position();
}

bool NavAgent::SetDestination(Vec3 target) {
  if (!IsLive()) return false;
  NavigationSystem* sys = System();
  // Not placed yet because the mesh is still to come: the request waits for it.
  bool meshPending = sys && sys->MeshComing();
  if (!placed_ && !meshPending) return false;
  requested_ = target;
  pending_ = true;
  return true;
}

Vec3 NavAgent::Destination() const { return hasPath_ && !pending_ ? target_ : requested_; }

void NavAgent::ResetPath() {
  ClearMotion();
  if (placed_) detour_->corridor.reset(detour_->corridor.getFirstPoly(), detour_->corridor.getPos());
}

bool NavAgent::Warp(Vec3 position) {
  if (!IsLive()) {
    GetTransform().SetPosition(position);
    return true;
  }
  NavigationSystem* sys = System();
  const NavMesh* mesh = sys ? sys->EnsureMesh() : nullptr;
  GetTransform().SetPosition(position);
  if (!mesh) {
    DropMesh();
    return false;
  }
  PlaceAt(position, *mesh);
  return placed_;
}

float NavAgent::StraightPath(const NavMesh& mesh, int& count) const {
  count = 0;
  const dtPathCorridor& c = detour_->corridor;
  mesh.Query()->findStraightPath(c.getPos(), c.getTarget(), c.getPath(), c.getPathCount(), g_scratch.points,
                                 g_scratch.flags, nullptr, &count, kMaxStraight);
  float length = 0;
  for (int i = 1; i < count; ++i)
    length += Distance(ToVec(&g_scratch.points[(i - 1) * 3]), ToVec(&g_scratch.points[i * 3]));
  // A path with more corners than the buffer: the rest counted as the crow flies.
  if (count == kMaxStraight && !(g_scratch.flags[count - 1] & DT_STRAIGHTPATH_END))
    length += Distance(ToVec(&g_scratch.points[(count - 1) * 3]), ToVec(c.getTarget()));
  return length;
}

void NavAgent::ResolvePath(const NavMesh& mesh) {
  pending_ = false;
  dtPathCorridor& c = detour_->corridor;
  dtNavMeshQuery* q = mesh.Query();
  dtPolyRef targetRef = 0;
  float targetPt[3];
  Vec3 ext = DestinationExtents(height_);
  q->findNearestPoly(&requested_.x, &ext.x, mesh.Filter(), &targetRef, targetPt);
  int n = 0;
  if (targetRef) {
    dtStatus st = q->findPath(c.getFirstPoly(), targetRef, c.getPos(), targetPt, mesh.Filter(), g_scratch.path, &n,
                              NavMesh::kMaxPathPolygons);
    if (dtStatusFailed(st)) n = 0;
  }
  // A partial path ends short of the target's polygon: the target cannot be reached.
  if (n == 0 || g_scratch.path[n - 1] != targetRef) {
    ClearMotion();
    c.reset(c.getFirstPoly(), c.getPos());
    return;
  }
  c.setCorridor(targetPt, g_scratch.path, n);
  hasPath_ = true;
  target_ = ToVec(targetPt);
  int count = 0;
  remaining_ = StraightPath(mesh, count);
}

void NavAgent::Step(float dt, const NavMesh& mesh) {
  Transform& tr = GetTransform();
  Vec3 entityPos = tr.Position();
  // Someone else moved the entity: the agent follows and asks for its destination again.
  if (placed_ && (entityPos - lastWritten_).SqrLength() > 1e-8f) {
    bool wanted = hasPath_ || pending_;
    Vec3 dest = hasPath_ && !pending_ ? target_ : requested_;
    bool halted = halted_;
    PlaceAt(entityPos, mesh);
    halted_ = halted;
    if (wanted && placed_) {
      requested_ = dest;
      pending_ = true;
    }
  }
  if (!placed_) {
    bool wanted = pending_;
    PlaceAt(entityPos, mesh);
    if (!placed_) return;
    pending_ = wanted;
  }
  if (pending_) ResolvePath(mesh);
  if (!hasPath_ || dt <= 0) return;

  int count = 0;
  remaining_ = StraightPath(mesh, count);
  const float toStop = remaining_ - stoppingDistance_;
  // Within a millimetre counts as there: float steps that small no longer move the agent, and
  // it would creep forever just outside its stopping distance.
  constexpr float kArrivedWithin = 1e-3f;
  if (!halted_ && toStop <= kArrivedWithin) {
    remaining_ = std::min(remaining_, stoppingDistance_);
    currentSpeed_ = 0;
    velocity_ = {};
    return;
  }
  // Halted: stand still at once, so that an agent halting before a door or at a catch does not
  // slide on into it.
  if (halted_) {
    currentSpeed_ = 0;
    velocity_ = {};
    return;
  }
  float desired = speed_;
  if (autoBraking_) desired = std::min(desired, std::sqrt(2.0f * acceleration_ * toStop));
  currentSpeed_ = MoveTowards(currentSpeed_, desired, acceleration_ * dt);
  float step = currentSpeed_ * dt;
  const bool arrived = step >= toStop;
  if (arrived) step = toStop;
  if (step <= 0) {
    velocity_ = {};
    return;
  }

  // Walk `step` along the corners; the heading is the segment the walk ends on.
  Vec3 p = ToVec(g_scratch.points);
  Vec3 heading{};
  float left = step;
  for (int i = 1; i < count; ++i) {
    Vec3 a = ToVec(&g_scratch.points[(i - 1) * 3]);
    Vec3 b = ToVec(&g_scratch.points[i * 3]);
    float len = Distance(a, b);
    if (len <= 1e-6f) continue;
    heading = (b - a) / len;
    if (left <= len) {
      p = a + heading * left;
      left = 0;
      break;
    }
    left -= len;
    p = b;
  }
  dtPathCorridor& c = detour_->corridor;
  c.movePosition(&p.x, mesh.Query(), mesh.Filter());
  Vec3 pos = ToVec(c.getPos());
  tr.SetPosition(pos);
  lastWritten_ = tr.Position();

  if (arrived) {
    remaining_ = std::min(remaining_, stoppingDistance_);
    currentSpeed_ = 0;
    velocity_ = {};
  } else {
    remaining_ = std::max(0.0f, remaining_ - step);
    velocity_ = heading * currentSpeed_;
  }

  // Turn towards the heading about the vertical axis.
  Vec3 flat{heading.x, 0, heading.z};
  if (flat.SqrLength() > 1e-8f && angularSpeed_ > 0) {
    float yaw = tr.EulerAngles().y;
    float want = std::atan2(flat.x, flat.z) * kRad2Deg;
    float d = DeltaAngle(yaw, want);
    float maxTurn = angularSpeed_ * dt;
    yaw += std::clamp(d, -maxTurn, maxTurn);
    tr.SetRotation(Quat::Euler(0, yaw, 0));
  }
}

void NavAgent::AppendPathSegments(std::vector<NavDebugSegment>& out) const {
  NavigationSystem* sys = System();
  if (!hasPath_ || !placed_ || !sys || !sys->Mesh()) return;
  int count = 0;
  StraightPath(*sys->Mesh(), count);
  for (int i = 1; i < count; ++i)
    out.push_back({ToVec(&g_scratch.points[(i - 1) * 3]), ToVec(&g_scratch.points[i * 3])});
}

}  // namespace Platform
