#include "platform/render/room_culling.h"

#include <algorithm>
#include <cmath>

#include "platform/core/entity.h"
#include "platform/render/room_cell.h"
#include "platform/render/room_portal.h"

namespace Platform {

namespace {

// Portal crossings one frame's walk may make, and how deep it may go; past either the walk
// gives up and everything is drawn (a wrong answer must never hide something).
constexpr int kBudget = 2048;
constexpr int kMaxDepth = 12;
// An eye this close to a portal's plane, inside its outline grown by as much, looks through
// it with the whole view: standing in a doorway must not cut the view to a sliver.
constexpr float kEyeAtPortal = 0.35f;
constexpr float kInsideSlack = 0.02f;
// Portals' planes closer than this are one plane.
constexpr float kSamePlane = 0.01f;

float Axis(Vec3 v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

bool Gone(const Component* c) { return !c || c->IsDestroyRequested() || c->GetEntity().IsDestroyRequested(); }

}  // namespace

void RoomCulling::Collect(Vec3 eye) {
  rooms_.clear();
  for (const RoomCell* c : cells_.Items()) {
    if (Gone(c)) continue;
    Room r{c, {}, {}, std::max(c->margin, 0.0f)};
    c->Box(r.lo, r.hi);
    rooms_.push_back(r);
  }
  const int outside = static_cast<int>(rooms_.size());
  const auto indexOf = [this](const RoomCell* c) {
    for (size_t i = 0; i < rooms_.size(); ++i)
      if (rooms_[i].cell == c) return static_cast<int>(i);
    return -1;
  };
  links_.clear();
  for (const RoomPortal* p : portals_.Items()) {
    if (Gone(p)) continue;
    Link l{p, indexOf(p->roomA.Get()), p->roomB ? indexOf(p->roomB.Get()) : outside, {}, 0, p->IsOpen()};
    // A portal into a room that is not live leads nowhere (that room's draws are not culled).
    if (l.a < 0 || l.b < 0) continue;
    l.axis = p->Corners(l.corners);
    links_.push_back(l);
  }
  eye_ = eye;
  onPath_.assign(links_.size(), 0);
  seen_.assign(rooms_.size() + 1, 0);
  rects_.assign(rooms_.size() + 1, ViewRect::None());
}

bool RoomCulling::EyeAt(const Link& l) const {
  const int n = l.axis, u = (n + 1) % 3, w = (n + 2) % 3;
  if (std::fabs(Axis(eye_, n) - Axis(l.corners[0], n)) > kEyeAtPortal) return false;
  const float u0 = std::min(Axis(l.corners[0], u), Axis(l.corners[2], u)) - kEyeAtPortal;
  const float u1 = std::max(Axis(l.corners[0], u), Axis(l.corners[2], u)) + kEyeAtPortal;
  const float w0 = std::min(Axis(l.corners[0], w), Axis(l.corners[2], w)) - kEyeAtPortal;
  const float w1 = std::max(Axis(l.corners[0], w), Axis(l.corners[2], w)) + kEyeAtPortal;
  return Axis(eye_, u) >= u0 && Axis(eye_, u) <= u1 && Axis(eye_, w) >= w0 && Axis(eye_, w) <= w1;
}

bool RoomCulling::OnPathPlane(const Link& l) const {
  for (size_t i = 0; i < links_.size(); ++i)
    if (onPath_[i] && links_[i].axis == l.axis &&
        std::fabs(Axis(links_[i].corners[0], l.axis) - Axis(l.corners[0], l.axis)) < kSamePlane)
      return true;
  return false;
}

bool RoomCulling::BoxInView(Vec3 lo, Vec3 hi, size_t at, size_t count) const {
  for (size_t i = at; i < at + count; ++i) {
    const Plane& p = planes_[i];
    // The box corner furthest along the plane's normal.
    const Vec3 far(p.n.x >= 0 ? hi.x : lo.x, p.n.y >= 0 ? hi.y : lo.y, p.n.z >= 0 ? hi.z : lo.z);
    if (Dot(p.n, far) + p.d < 0) return false;
  }
  return true;
}

ViewRect RoomCulling::Bounds(const std::vector<Vec3>& outline, const ViewRect& within) const {
  ViewRect r{1e9f, 1e9f, -1e9f, -1e9f};
  for (const Vec3& p : outline) {
    const Vec4 c = viewProj_ * Vec4(p, 1);
    // Next to the eye's plane the projection is not to be trusted: keep the view it came from.
    if (c.w < 1e-4f) return within;
    const float x = c.x / c.w, y = c.y / c.w;
    r = {std::min(r.x0, x), std::min(r.y0, y), std::max(r.x1, x), std::max(r.y1, y)};
  }
  r.Cut(within);
  return r;
}

void RoomCulling::SeeRoomsInView(size_t at, size_t count, const ViewRect& rect) {
  for (size_t i = 0; i < rooms_.size(); ++i) {
    const Room& r = rooms_[i];
    const Vec3 m(r.margin, r.margin, r.margin);
    if (BoxInView(r.lo - m, r.hi + m, at, count)) {
      seen_[i] = 1;
      rects_[i].Grow(rect);
    }
  }
}

void RoomCulling::Walk(int room, size_t at, size_t count, int via, int depth, const ViewRect& rect) {
  seen_[static_cast<size_t>(room)] = 1;
  rects_[static_cast<size_t>(room)].Grow(rect);
  const int outside = static_cast<int>(rooms_.size());
  if (room == outside && (via < 0 || !links_[static_cast<size_t>(via)].portal->skyCovered)) skySeen_ = true;
  if (room == outside) SeeRoomsInView(at, count, rect);
  if (depth >= kMaxDepth) {
    // Whatever lies further on lies in this view: every room in it counts as seen through it.
    SeeRoomsInView(at, count, rect);
    seen_[static_cast<size_t>(outside)] = 1;
    rects_[static_cast<size_t>(outside)].Grow(rect);
    skySeen_ = true;
    return;
  }
  for (size_t li = 0; li < links_.size() && !overflow_; ++li) {
    const Link& l = links_[li];
    // A straight line crosses a plane once: not again through a portal crossed on the way
    // here, nor through another in its plane (out at one window, back in at the next).
    if (!l.open || (l.a != room && l.b != room) || OnPathPlane(l)) continue;
    const int other = l.a == room ? l.b : l.a;
    if (++budget_ > kBudget) {
      overflow_ = true;
      return;
    }
    if (EyeAt(l)) {
      ++stats_.portalsPassed;
      onPath_[li] = 1;
      Walk(other, at, count, static_cast<int>(li), depth + 1, rect);
      onPath_[li] = 0;
      continue;
    }
    // The portal's outline clipped to the current view.
    clipA_.assign(l.corners, l.corners + 4);
    for (size_t i = at; i < at + count && clipA_.size() >= 3; ++i) {
      const Plane& p = planes_[i];
      clipB_.clear();
      for (size_t k = 0; k < clipA_.size(); ++k) {
        const Vec3 a = clipA_[k], b = clipA_[(k + 1) % clipA_.size()];
        const float da = Dot(p.n, a) + p.d, db = Dot(p.n, b) + p.d;
        if (da >= 0) clipB_.push_back(a);
        if ((da >= 0) != (db >= 0)) clipB_.push_back(a + (b - a) * (da / (da - db)));
      }
      clipA_.swap(clipB_);
    }
    if (clipA_.size() < 3) continue;
    ++stats_.portalsPassed;
    const ViewRect through = Bounds(clipA_, rect);
    // The narrowed view: a plane through the eye and each edge of the clipped outline, and
    // the portal's own plane so only what lies beyond it counts.
    Vec3 centroid;
    for (const Vec3& v : clipA_) centroid = centroid + v;
    centroid = centroid * (1.0f / static_cast<float>(clipA_.size()));
    const size_t newAt = planes_.size();
    for (size_t k = 0; k < clipA_.size(); ++k) {
      const Vec3 a = clipA_[k] - eye_, b = clipA_[(k + 1) % clipA_.size()] - eye_;
      Vec3 n = Cross(a, b);
      const float len = n.Length();
      // A sliver edge gives no trustworthy plane; leaving it out only widens the view.
      if (len < 1e-6f) continue;
      n = n * (1.0f / len);
      if (Dot(n, centroid - eye_) < 0) n = n * -1.0f;
      planes_.push_back({n, -Dot(n, eye_)});
    }
    Vec3 normal;
    (l.axis == 0 ? normal.x : l.axis == 1 ? normal.y : normal.z) = 1;
    const float plane = Axis(l.corners[0], l.axis);
    if (Axis(eye_, l.axis) > plane) normal = normal * -1.0f;
    planes_.push_back({normal, -Dot(normal, l.corners[0])});
    onPath_[li] = 1;
    Walk(other, newAt, planes_.size() - newAt, static_cast<int>(li), depth + 1, through);
    onPath_[li] = 0;
    planes_.resize(newAt);
  }
}

const RoomCulling::MeshBox& RoomCulling::BoxOf(const MeshData* mesh) {
  auto [it, added] = meshBoxes_.try_emplace(mesh);
  MeshBox& b = it->second;
  if (added || b.version != mesh->version) {
    b.version = mesh->version;
    b.lo = b.hi = mesh->positions.empty() ? Vec3{} : mesh->positions[0];
    for (const Vec3& p : mesh->positions) {
      b.lo = Vec3(std::min(b.lo.x, p.x), std::min(b.lo.y, p.y), std::min(b.lo.z, p.z));
      b.hi = Vec3(std::max(b.hi.x, p.x), std::max(b.hi.y, p.y), std::max(b.hi.z, p.z));
    }
  }
  return b;
}

void RoomCulling::Cull(FrameInput& f) {
  stats_ = RoomCullStats{};
  f.skyHidden = false;
  for (DrawItem& d : f.draws) {
    d.roomHidden = false;
    d.seenThrough = ViewRect{};
  }
  const CameraItem* cam = nullptr;
  for (const CameraItem& c : f.cameras)
    if (c.main) cam = &c;
  Collect(cam ? cam->position : Vec3{});
  stats_.rooms = static_cast<int>(rooms_.size());
  stats_.portals = static_cast<int>(links_.size());
  if (!cam || rooms_.empty()) return;

  // The camera's view, as six planes pointing inwards.
  const Mat4 m = cam->projection * cam->view;
  viewProj_ = m;
  const auto row = [&m](int i) { return Vec4(m.m[0][i], m.m[1][i], m.m[2][i], m.m[3][i]); };
  const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  const Vec4 raw[6] = {{r3.x + r0.x, r3.y + r0.y, r3.z + r0.z, r3.w + r0.w}, {r3.x - r0.x, r3.y - r0.y, r3.z - r0.z, r3.w - r0.w},
                       {r3.x + r1.x, r3.y + r1.y, r3.z + r1.z, r3.w + r1.w}, {r3.x - r1.x, r3.y - r1.y, r3.z - r1.z, r3.w - r1.w},
                       {r3.x + r2.x, r3.y + r2.y, r3.z + r2.z, r3.w + r2.w}, {r3.x - r2.x, r3.y - r2.y, r3.z - r2.z, r3.w - r2.w}};
  planes_.clear();
  for (const Vec4& p : raw) {
    const Vec3 n(p.x, p.y, p.z);
    const float len = n.Length();
    if (len > 0) planes_.push_back({n * (1.0f / len), p.w / len});
  }

  budget_ = 0;
  overflow_ = false;
  skySeen_ = false;
  for (size_t i = 0; i < rooms_.size() && !overflow_; ++i) {
    const Room& r = rooms_[i];
    const Vec3 s(kInsideSlack, kInsideSlack, kInsideSlack);
    const Vec3 lo = r.lo - s, hi = r.hi + s;
    if (eye_.x < lo.x || eye_.y < lo.y || eye_.z < lo.z || eye_.x > hi.x || eye_.y > hi.y || eye_.z > hi.z) continue;
    ++stats_.cameraRooms;
    Walk(static_cast<int>(i), 0, planes_.size(), -1, 0, ViewRect{});
  }
  if (stats_.cameraRooms == 0 || overflow_) return;
  stats_.everything = false;
  f.skyHidden = !skySeen_;
  for (size_t i = 0; i < rooms_.size(); ++i) stats_.roomsSeen += seen_[i];

  for (DrawItem& d : f.draws) {
    if (!d.mesh) continue;
    const MeshBox& mb = BoxOf(d.mesh);
    const Vec3 c = d.model.MultiplyPoint((mb.lo + mb.hi) * 0.5f);
    const Vec3 e = (mb.hi - mb.lo) * 0.5f;
    float ext[3];
    for (int i = 0; i < 3; ++i)
      ext[i] = std::fabs(d.model.m[0][i]) * e.x + std::fabs(d.model.m[1][i]) * e.y + std::fabs(d.model.m[2][i]) * e.z;
    const Vec3 lo(c.x - ext[0], c.y - ext[1], c.z - ext[2]), hi(c.x + ext[0], c.y + ext[1], c.z + ext[2]);
    // Hidden only when it lies inside some room and every room it lies inside is unseen; seen
    // only where any of those rooms was.
    bool inside = false, seen = false;
    ViewRect where = ViewRect::None();
    for (size_t i = 0; i < rooms_.size() && !where.Whole(); ++i) {
      const Room& r = rooms_[i];
      const float g = r.margin + kInsideSlack;
      if (lo.x < r.lo.x - g || lo.y < r.lo.y - g || lo.z < r.lo.z - g || hi.x > r.hi.x + g || hi.y > r.hi.y + g ||
          hi.z > r.hi.z + g)
        continue;
      inside = true;
      if (!seen_[i]) continue;
      seen = true;
      where.Grow(rects_[i]);
    }
    d.roomHidden = inside && !seen;
    // A sliver of a view is not worth the doubt: drawn whole.
    if (inside && seen && !where.Empty()) d.seenThrough = where;
    stats_.drawsHidden += d.roomHidden;
    stats_.drawsClipped += !d.seenThrough.Whole();
  }
}

void RoomCulling::AppendGuides(GuideDrawer& g) const {
  for (size_t i = 0; i < rooms_.size(); ++i) {
    const Room& r = rooms_[i];
    const bool seen = !stats_.everything && seen_.size() > i && seen_[i];
    g.WireBox((r.lo + r.hi) * 0.5f, (r.hi - r.lo) * 0.5f, Quat{}, seen ? Color(0.2f, 0.9f, 1.0f, 1) : Color(0.4f, 0.4f, 0.4f, 1));
  }
  for (const Link& l : links_)
    for (int k = 0; k < 4; ++k)
      g.Line(l.corners[k], l.corners[(k + 1) % 4], l.open ? Color(0.2f, 1.0f, 0.3f, 1) : Color(1.0f, 0.2f, 0.2f, 1));
}

}  // namespace Platform
