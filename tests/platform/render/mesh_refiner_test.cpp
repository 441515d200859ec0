#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "platform/render/mesh_library.h"
#include "platform/render/mesh_refiner.h"

namespace {

using namespace Platform;

using Key = std::tuple<long, long, long>;
Key K(Vec3 p) { return {std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)}; }

MeshData Box() {
  MeshData m;
  EXPECT_TRUE(MeshLibrary::BuildPrimitive("Box", m));
  return m;
}

Vec3 World(const RefineRule& rule, const MeshData& m, uint32_t i) { return rule.toWorld.MultiplyPoint(m.positions[i]); }

float Area(const RefineRule& rule, const MeshData& m) {
  float area = 0;
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const Vec3 a = World(rule, m, m.indices[t]), b = World(rule, m, m.indices[t + 1]), c = World(rule, m, m.indices[t + 2]);
    area += Cross(b - a, c - a).Length() * 0.5f;
  }
  return area;
}

float LongestEdge(const RefineRule& rule, const MeshData& m) {
  float longest = 0;
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3)
    for (int e = 0; e < 3; ++e)
      longest = std::max(longest, Distance(World(rule, m, m.indices[t + e]), World(rule, m, m.indices[t + (e + 1) % 3])));
  return longest;
}

// A box's faces have vertices of their own; welded by position, a refined box must still use
// every edge exactly twice, once each way: a face that split a shared edge where its
// neighbour did not would leave a crack.
TEST(MeshRefiner, ABoxStaysClosedWithEveryEdgeShortAndTheSameArea) {
  struct Case {
    const char* what;
    Vec3 scale;
    float maxEdge;
  };
  const Case cases[] = {
      {"a wall", {5, 3, 0.2f}, 1.0f},
      {"a floor", {9.5f, 0.1f, 7.25f}, 0.9f},
      {"a long thin rail", {0.05f, 0.05f, 6}, 0.5f},
  };
  for (const auto& c : cases) {
    const MeshData box = Box();
    RefineRule rule;
    rule.toWorld = Mat4::TRS({1, 2, 3}, Quat::Euler(0, 30, 0), c.scale);
    rule.maxEdge = c.maxEdge;
    rule.minEdge = 0.01f;
    ASSERT_TRUE(MeshRefiner::NeedsRefining(box, rule)) << c.what;
    const MeshData out = MeshRefiner::Refine(box, rule);
    EXPECT_GT(out.TriangleCount(), box.TriangleCount()) << c.what;
    EXPECT_LE(LongestEdge(rule, out), c.maxEdge * 1.0001f) << c.what;
    EXPECT_NEAR(Area(rule, out), Area(rule, box), Area(rule, box) * 1e-4f) << c.what;
    EXPECT_FALSE(MeshRefiner::NeedsRefining(out, rule)) << c.what;
    ASSERT_EQ(out.normals.size(), out.positions.size());
    ASSERT_EQ(out.uvs.size(), out.positions.size());
    std::map<std::pair<Key, Key>, int> edges;
    for (size_t t = 0; t + 2 < out.indices.size(); t += 3)
      for (int e = 0; e < 3; ++e)
        ++edges[{K(out.positions[out.indices[t + e]]), K(out.positions[out.indices[t + (e + 1) % 3]])}];
    for (const auto& [edge, uses] : edges) {
      EXPECT_EQ(uses, 1) << c.what;
      EXPECT_EQ(edges.count({edge.second, edge.first}), 1u) << c.what << ": an edge with no neighbour, a crack";
    }
  }
}

// A new vertex lies on its face and carries the face's normal and texture mapping.
TEST(MeshRefiner, NewVerticesFollowTheirFacesNormalsAndTextureMapping) {
  const MeshData box = Box();
  RefineRule rule;
  rule.toWorld = Mat4::TRS({}, Quat::Identity(), {4, 4, 4});
  rule.maxEdge = 1.0f;
  const MeshData out = MeshRefiner::Refine(box, rule);
  ASSERT_GT(out.positions.size(), box.positions.size());
  for (size_t i = box.positions.size(); i < out.positions.size(); ++i) {
    const Vec3 p = out.positions[i], n = out.normals[i];
    EXPECT_NEAR(n.Length(), 1.0f, 1e-5f);
    // On the box's surface, on the side its normal points to.
    EXPECT_NEAR(Dot(p, n), 0.5f, 1e-5f) << i;
    // The box maps each face's square onto the whole texture.
    EXPECT_GE(out.uvs[i].x, -1e-5f);
    EXPECT_LE(out.uvs[i].x, 1 + 1e-5f);
    EXPECT_GE(out.uvs[i].y, -1e-5f);
    EXPECT_LE(out.uvs[i].y, 1 + 1e-5f);
  }
  // The uv is the same affine function of the position on a face before and after: the
  // midpoint of two corners has the midpoint of their uvs.
  for (size_t t = 0; t + 2 < out.indices.size(); t += 3) {
    const uint32_t a = out.indices[t], b = out.indices[t + 1];
    for (size_t j = 0; j < out.positions.size(); ++j) {
      const Vec3 mid = (out.positions[a] + out.positions[b]) * 0.5f;
      if (Distance(out.positions[j], mid) < 1e-6f && Dot(out.normals[j], out.normals[a]) > 0.999f) {
        EXPECT_NEAR(out.uvs[j].x, (out.uvs[a].x + out.uvs[b].x) * 0.5f, 1e-5f);
        EXPECT_NEAR(out.uvs[j].y, (out.uvs[a].y + out.uvs[b].y) * 0.5f, 1e-5f);
      }
    }
  }
}

// Near a lamp the edges are short, far from it long: a floor with a lamp over one corner is
// refined there and left coarse elsewhere.
TEST(MeshRefiner, RefinesNearALampAndLeavesTheRestCoarse) {
  MeshData quad;
  ASSERT_TRUE(MeshLibrary::BuildPrimitive("Quad", quad));
  MeshData plane = quad;  // 10 x 10 m, two triangles
  for (Vec3& p : plane.positions) p = Vec3(p.x * 10, p.y * 10, 0);
  RefineRule rule;
  rule.maxEdge = 4.0f;
  rule.minEdge = 0.3f;
  rule.nearFactor = 0.6f;
  rule.lamps.push_back({{-4, -4, -1}, 5.0f});
  const MeshData out = MeshRefiner::Refine(plane, rule);
  float nearLongest = 0, farLongest = 0;
  for (size_t t = 0; t + 2 < out.indices.size(); t += 3) {
    const Vec3 a = out.positions[out.indices[t]], b = out.positions[out.indices[t + 1]], c = out.positions[out.indices[t + 2]];
    const Vec3 centre = (a + b + c) * (1.0f / 3.0f);
    const float edge = std::max({Distance(a, b), Distance(b, c), Distance(c, a)});
    const float toLamp = Distance(centre, rule.lamps[0].position);
    if (toLamp < 1.5f) nearLongest = std::max(nearLongest, edge);
    if (toLamp > 7.0f) farLongest = std::max(farLongest, edge);
  }
  EXPECT_GT(nearLongest, 0.0f);
  EXPECT_LE(nearLongest, 1.0f);
  EXPECT_GT(farLongest, 2.0f);
  // Uniformly at the finest edge it would take far more triangles.
  RefineRule uniform;
  uniform.maxEdge = nearLongest;
  uniform.minEdge = 0.01f;
  EXPECT_LT(out.TriangleCount() * 4, MeshRefiner::Refine(plane, uniform).TriangleCount());
  // No lamp reaches it: nothing but the largest edge counts.
  rule.lamps[0].range = 0.5f;
  EXPECT_LE(LongestEdge(rule, MeshRefiner::Refine(plane, rule)), 4.0f);
  EXPECT_GT(LongestEdge(rule, MeshRefiner::Refine(plane, rule)), 2.0f);
}

TEST(MeshRefiner, StopsAtItsTriangleLimitAndLeavesBrokenMeshesAlone) {
  const MeshData box = Box();
  RefineRule huge;
  huge.toWorld = Mat4::TRS({}, Quat::Identity(), {1000, 1000, 1000});
  huge.maxEdge = 0.5f;
  huge.maxTriangles = 5000;
  const MeshData out = MeshRefiner::Refine(box, huge);
  EXPECT_LE(out.TriangleCount(), 5000u);
  EXPECT_GT(out.TriangleCount(), 5000u / 4);
  for (uint32_t i : out.indices) ASSERT_LT(i, out.positions.size());

  MeshData broken = box;
  broken.indices.back() = 1000;
  RefineRule rule;
  rule.toWorld = Mat4::TRS({}, Quat::Identity(), {10, 10, 10});
  EXPECT_FALSE(MeshRefiner::NeedsRefining(broken, rule));
  EXPECT_EQ(MeshRefiner::Refine(broken, rule).indices, broken.indices);

  // Small enough already: nothing to do.
  RefineRule small;
  small.maxEdge = 2.0f;
  EXPECT_FALSE(MeshRefiner::NeedsRefining(box, small));
  EXPECT_EQ(MeshRefiner::Refine(box, small).TriangleCount(), box.TriangleCount());
}

}  // namespace
