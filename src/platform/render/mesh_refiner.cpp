/*
 * Splits triangles in rounds until no edge is longer than the rule allows or the next round would
 * pass the triangle limit. Long judges an edge by its world-space ends, Refine marks and cuts the
 * triangles, and Midpoint adds the new vertices, sharing them between triangles that share an
 * edge. World positions are kept in a list parallel to the mesh's own, and both must grow
 * together.
 */
#include "platform/render/mesh_refiner.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace Platform {

namespace {

// Squared distance from p to the nearest point of the segment. The clamp keeps that point between
// the ends: with a = 0, b = 4 and p = 6 on one axis, t = 1.5 becomes 1 and the result is 4. A
// zero-length segment counts as the point a.
float SegmentDistance2(Vec3 p, Vec3 a, Vec3 b) {
  const Vec3 ab = b - a;
  const float len2 = Dot(ab, ab);
  const float t = len2 > 0 ? std::clamp(Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  const Vec3 d = p - (a + ab * t);
  return Dot(d, d);
}

// Whether the rule wants the edge between two points (world space) split.
bool Long(const RefineRule& rule, Vec3 a, Vec3 b) {
  const Vec3 d = b - a;
  const float len2 = Dot(d, d);
  if (len2 <= rule.minEdge * rule.minEdge) return false;
  float limit = rule.maxEdge;
  for (const RefineLamp& lamp : rule.lamps) {
    const float dist2 = SegmentDistance2(lamp.position, a, b);
    if (dist2 >= lamp.range * lamp.range) continue;
    // With the default rule, a lamp 1 m away lowers the limit to 0.6, one 0.2 m away gives 0.12
    // but is held at 0.3, and one 4 m away gives 2.4 and leaves 1.0 in force.
    limit = std::min(limit, std::max(rule.minEdge, rule.nearFactor * std::sqrt(dist2)));
  }
  return len2 > limit * limit;
}

// The vertex halfway along a-b, made once per pair of vertices. Sums are taken in the same
// order whichever end comes first, so coinciding edges of separate vertices meet exactly.
uint32_t Midpoint(MeshData& m, std::vector<Vec3>& world, std::unordered_map<uint64_t, uint32_t>& mids, uint32_t a,
                  uint32_t b) {
  // Neighbouring triangles usually walk a shared edge in opposite directions. Ordering the ends
  // gives both the same key: 5-2 and 2-5 both become 2 in the high half and 5 in the low.
  if (a > b) std::swap(a, b);
  const uint64_t key = (static_cast<uint64_t>(a) << 32) | b;
  auto [it, added] = mids.try_emplace(key, 0);
  if (!added) return it->second;
  const uint32_t i = static_cast<uint32_t>(m.positions.size());
  it->second = i;
  m.positions.push_back((m.positions[a] + m.positions[b]) * 0.5f);
  world.push_back((world[a] + world[b]) * 0.5f);
  // Optional arrays grow only if the mesh has them, which keeps them in step with the positions.
  // Opposite normals cancel out and have no direction, so the first end's normal is used then.
  if (!m.normals.empty()) {
    const Vec3 n = m.normals[a] + m.normals[b];
    const float len = n.Length();
    m.normals.push_back(len > 1e-6f ? n * (1.0f / len) : m.normals[a]);
  }
  if (!m.uvs.empty()) m.uvs.push_back(Vec2((m.uvs[a].x + m.uvs[b].x) * 0.5f, (m.uvs[a].y + m.uvs[b].y) * 0.5f));
  if (!m.colors.empty()) {
    const Color& x = m.colors[a];
    const Color& y = m.colors[b];
    m.colors.push_back(Color((x.r + y.r) * 0.5f, (x.g + y.g) * 0.5f, (x.b + y.b) * 0.5f, (x.a + y.a) * 0.5f));
  }
  return i;
}

}  // namespace

// Applies the same edge test as Refine's first round. A bad index means false, because Refine
// hands such a mesh back unchanged.
bool MeshRefiner::NeedsRefining(const MeshData& in, const RefineRule& rule) {
  const size_t n = in.indices.size() / 3 * 3;
  for (size_t t = 0; t < n; ++t)
    if (in.indices[t] >= in.positions.size()) return false;
  for (size_t t = 0; t < n; t += 3)
    for (int e = 0; e < 3; ++e) {
      const Vec3 a = rule.toWorld.MultiplyPoint(in.positions[in.indices[t + e]]);
      const Vec3 b = rule.toWorld.MultiplyPoint(in.positions[in.indices[t + (e + 1) % 3]]);
      if (Long(rule, a, b)) return true;
    }
  return false;
}

MeshData MeshRefiner::Refine(const MeshData& in, const RefineRule& rule) {
  MeshData m = in;
  m.indices.resize(in.indices.size() / 3 * 3);
  for (uint32_t i : m.indices)
    if (i >= m.positions.size()) return in;  // a broken index list is drawn as it is
  std::vector<Vec3> world(m.positions.size());
  for (size_t i = 0; i < world.size(); ++i) world[i] = rule.toWorld.MultiplyPoint(m.positions[i]);
  // Kept across rounds: vertices are only ever appended, so the stored indices stay valid.
  std::unordered_map<uint64_t, uint32_t> mids;
  std::vector<uint32_t> next;
  std::vector<uint8_t> split;
  // Each round halves every long edge; a triangle's new inner edges are looked at next round.
  for (int round = 0; round < 32; ++round) {
    const size_t count = m.indices.size() / 3;
    split.assign(count, 0);
    size_t after = 0;
    for (size_t t = 0; t < count; ++t) {
      const uint32_t* v = &m.indices[t * 3];
      uint8_t s = 0;
      for (int e = 0; e < 3; ++e)
        if (Long(rule, world[v[e]], world[v[(e + 1) % 3]])) s |= static_cast<uint8_t>(1 << e);
      split[t] = s;
      // Bit e of s marks the edge from corner e to the next. A triangle with k split edges becomes
      // k + 1 triangles, so the new total is known before anything is built.
      after += 1 + static_cast<size_t>((s & 1) + ((s >> 1) & 1) + ((s >> 2) & 1));
    }
    // Stopping before any midpoint is made leaves the last finished round whole. With a limit of
    // 20000, 8000 triangles that would all split fully into 32000 stay at 8000.
    if (after == count || after > rule.maxTriangles) break;
    next.clear();
    next.reserve(after * 3);
    const auto tri = [&next](uint32_t a, uint32_t b, uint32_t c) {
      next.push_back(a);
      next.push_back(b);
      next.push_back(c);
    };
    const auto mid = [&](uint32_t a, uint32_t b) { return Midpoint(m, world, mids, a, b); };
    const auto length2 = [&world](uint32_t a, uint32_t b) {
      const Vec3 d = world[a] - world[b];
      return Dot(d, d);
    };
    for (size_t t = 0; t < count; ++t) {
      const uint32_t v[3] = {m.indices[t * 3], m.indices[t * 3 + 1], m.indices[t * 3 + 2]};
      const uint8_t s = split[t];
      if (s == 0) {
        tri(v[0], v[1], v[2]);
      } else if (s == 7) {
        const uint32_t ab = mid(v[0], v[1]), bc = mid(v[1], v[2]), ca = mid(v[2], v[0]);
        // Three corner triangles and a middle one, listed in the original's winding.
        tri(v[0], ab, ca);
        tri(ab, v[1], bc);
        tri(ca, bc, v[2]);
        tri(ab, bc, ca);
      } else {
        // Turned so the edges are a-b, b-c, c-a with the split ones first.
        const bool two = s == 3 || s == 5 || s == 6;
        // For s = 5 the edges 0 and 2 are split, so r = 2 makes a-b the old edge 2 and b-c the old
        // edge 0.
        const int r = two ? (s == 3 ? 0 : s == 6 ? 1 : 2) : (s == 1 ? 0 : s == 2 ? 1 : 2);
        const uint32_t a = v[r], b = v[(r + 1) % 3], c = v[(r + 2) % 3];
        const uint32_t ab = mid(a, b);
        if (!two) {
          tri(a, ab, c);
          tri(ab, b, c);
        } else {
          // The diagonal chosen below lies inside this triangle, so the choice cannot disturb a
          // neighbour.
          const uint32_t bc = mid(b, c);
          tri(ab, b, bc);
          // The quad a, ab, bc, c, cut along its shorter diagonal.
          if (length2(a, bc) <= length2(ab, c)) {
            tri(a, ab, bc);
            tri(a, bc, c);
          } else {
            tri(a, ab, c);
            tri(ab, bc, c);
          }
        }
      }
    }
    m.indices.swap(next);
  }
  ++m.version;
  return m;
}

}  // namespace Platform
