// Path queries on a two-floor fixture:
//
//   ground floor x 0..14, z 0..6 (y 0); a wall at x = 3 with a doorway at z 4.4..5.6 (and, in
//   the second variant, another at z 0.4..1.6); a ramp along the south wall from x 5 (y 0) up
//   to x 10 (y 2.5); the upper floor x 10..14 at y 2.5 over the ground floor's east end; an
//   island x 20..22 nothing reaches.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/navigation/nav_bake_settings.h"
#include "platform/navigation/nav_mesh.h"

using namespace Platform;

namespace {

constexpr float kUpper = 2.5f;
const Vec3 kWest{1, 0, 3};
const Vec3 kUpstairs{12, kUpper, 4};
const Vec3 kUnderUpstairs{12, 0, 4};
const Vec3 kNorthDoorway{3, 0, 5};
const Vec3 kSouthDoorway{3, 0, 1};

NavGeometry TwoFloors(bool secondDoorway) {
  NavGeometry g;
  g.AddBox({7, -0.1f, 3}, {7, 0.1f, 3}, NavArea::Walkable);
  g.AddBox({12, kUpper - 0.1f, 3}, {2, 0.1f, 3}, NavArea::Walkable);
  g.AddBox({21, -0.1f, 3}, {1, 0.1f, 1}, NavArea::Walkable);
  // The dividing wall, lower than the upper floor.
  if (secondDoorway) {
    g.AddBox({3, 1, 0.2f}, {0.1f, 1, 0.2f}, NavArea::Obstacle);
    g.AddBox({3, 1, 3}, {0.1f, 1, 1.4f}, NavArea::Obstacle);
  } else {
    g.AddBox({3, 1, 2.2f}, {0.1f, 1, 2.2f}, NavArea::Obstacle);
  }
  g.AddBox({3, 1, 5.8f}, {0.1f, 1, 0.2f}, NavArea::Obstacle);
  // The ramp: one sloped quad, 26.6 degrees.
  const Vec3 a{5, 0, 0}, b{10, kUpper, 0}, c{10, kUpper, 1.6f}, d{5, 0, 1.6f};
  g.AddTriangles({a, b, c, a, c, d}, NavArea::Walkable);
  return g;
}

std::unique_ptr<NavMesh> Bake(bool secondDoorway = false) {
  std::string error;
  auto mesh = NavMesh::Bake(TwoFloors(secondDoorway), NavBakeSettings{}, error);
  EXPECT_TRUE(mesh) << error;
  return mesh;
}

// Where the walk crosses the wall at x = 3 (z), or NaN if it never does.
float WallCrossing(const NavPath& p) {
  for (size_t i = 1; i < p.corners.size(); ++i) {
    const Vec3 u = p.corners[i - 1], v = p.corners[i];
    if ((u.x - 3) * (v.x - 3) > 0 || u.x == v.x) continue;
    return u.z + (v.z - u.z) * (3 - u.x) / (v.x - u.x);
  }
  return std::numeric_limits<float>::quiet_NaN();
}

// Nearest approach of the walk's segments to `p`, on the ground plane.
float Clearance(const NavPath& path, Vec3 p) {
  float best = std::numeric_limits<float>::infinity();
  for (size_t i = 1; i < path.corners.size(); ++i) {
    const Vec3 u = path.corners[i - 1], v = path.corners[i];
    const float dx = v.x - u.x, dz = v.z - u.z, len2 = dx * dx + dz * dz;
    float t = len2 > 0 ? ((p.x - u.x) * dx + (p.z - u.z) * dz) / len2 : 0;
    t = std::fmax(0, std::fmin(1, t));
    best = std::fmin(best, std::hypot(u.x + dx * t - p.x, u.z + dz * t - p.z));
  }
  return best;
}

TEST(NavPath, GoesThroughTheDoorwayAndUpTheRamp) {
  auto mesh = Bake();
  ASSERT_TRUE(mesh);
  struct Case {
    const char* what;
    Vec3 from, to;
    bool climbs;
  };
  const Case cases[] = {
      {"west room to the upper floor", kWest, kUpstairs, true},
      {"west room to the floor under the upper one", kWest, kUnderUpstairs, false},
      {"upper floor down to the west room", kUpstairs, kWest, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavPath p;
    ASSERT_TRUE(mesh->FindPath(c.from, c.to, p));
    ASSERT_GE(p.corners.size(), 3u);
    EXPECT_TRUE(p.complete);
    EXPECT_LT(Distance(p.corners.front(), c.from), 0.3f);
    EXPECT_LT(Distance(p.corners.back(), c.to), 0.3f);
    // Round the wall, not through it.
    const float z = WallCrossing(p);
    EXPECT_GT(z, 4.4f);
    EXPECT_LT(z, 5.6f);
    EXPECT_GT(p.Length(), Distance(c.from, c.to) + 0.5f);
    float highest = 0;
    for (Vec3 q : p.corners) {
      highest = std::fmax(highest, q.y);
      // Every corner stands on the mesh.
      Vec3 on;
      ASSERT_TRUE(mesh->FindNearestPoint(q, {0.05f, 0.3f, 0.05f}, on));
      EXPECT_LT(Distance(on, q), 0.3f);
    }
    EXPECT_EQ(highest > kUpper - 0.3f, c.climbs);
    if (c.climbs) {
      // Up the ramp: a corner at its foot before the upper floor is reached.
      bool foot = false;
      for (Vec3 q : p.corners) foot = foot || (q.x > 4.5f && q.x < 6.5f && q.z < 1.8f && q.y < 0.6f);
      EXPECT_TRUE(foot);
    }
    EXPECT_TRUE(mesh->IsReachable(c.from, c.to, NavPathOptions{}.halfExtents));
  }
}

TEST(NavPath, UnreachableAndBadPointsAreRefused) {
  auto mesh = Bake();
  ASSERT_TRUE(mesh);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    Vec3 from, to;
  };
  const Case cases[] = {
      {"the island", kWest, {21, 0, 3}},
      {"far off the mesh", kWest, {60, 0, 60}},
      {"a start off the mesh", {1, 9, 3}, kWest},
      {"not a number", kWest, {nan, 0, 3}},
      {"an infinite start", {inf, 0, 3}, kWest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavPath p;
    p.corners.push_back({});
    EXPECT_FALSE(mesh->FindPath(c.from, c.to, p));
    EXPECT_TRUE(p.corners.empty());
    EXPECT_FALSE(mesh->IsReachable(c.from, c.to, NavPathOptions{}.halfExtents));
  }
  Vec3 out;
  EXPECT_FALSE(mesh->FindNearestPoint({nan, 0, 0}, {1, 1, 1}, out));
  EXPECT_FALSE(mesh->FindNearestPoint(kWest, {inf, 1, 1}, out));

  // Asked for, a walk to the island stops where the mesh comes nearest to it.
  NavPath partial;
  NavPathOptions o;
  o.allowPartial = true;
  ASSERT_TRUE(mesh->FindPath(kWest, {21, 0, 3}, partial, o));
  EXPECT_FALSE(partial.complete);
  ASSERT_FALSE(partial.corners.empty());
  EXPECT_GT(partial.corners.back().x, 13);
  // Bad avoidance is refused too.
  for (NavAvoid bad : {NavAvoid{{nan, 0, 0}, 1, 2}, NavAvoid{kWest, inf, 2}, NavAvoid{kWest, 1, 0}}) {
    NavPathOptions b;
    b.avoid = {bad};
    EXPECT_FALSE(mesh->FindPath(kWest, kUpstairs, partial, b));
  }
}

TEST(NavPath, AvoidingAPointTakesTheOtherDoorwayAndLeavesTheMeshAsItWas) {
  auto mesh = Bake(true);
  ASSERT_TRUE(mesh);
  NavPath plain;
  ASSERT_TRUE(mesh->FindPath(kWest, kUpstairs, plain));
  struct Case {
    const char* what;
    Vec3 avoid;
    float zLo, zHi;
  };
  const Case cases[] = {
      {"north doorway avoided", kNorthDoorway, 0.4f, 1.6f},
      {"south doorway avoided", kSouthDoorway, 4.4f, 5.6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavPathOptions o;
    o.avoid = {{c.avoid, 0.5f, 20}};
    NavPath p;
    ASSERT_TRUE(mesh->FindPath(kWest, kUpstairs, p, o));
    EXPECT_TRUE(p.complete);
    const float z = WallCrossing(p);
    EXPECT_GT(z, c.zLo);
    EXPECT_LT(z, c.zHi);
    EXPECT_GT(Clearance(p, c.avoid), 1.0f);
  }
  // The only way in costs more but is still taken.
  auto one = Bake(false);
  ASSERT_TRUE(one);
  NavPathOptions o;
  o.avoid = {{kNorthDoorway, 0.5f, 20}};
  NavPath p;
  EXPECT_TRUE(one->FindPath(kWest, kUpstairs, p, o));
  // The avoidance was for that query only.
  NavPath again;
  ASSERT_TRUE(mesh->FindPath(kWest, kUpstairs, again));
  ASSERT_EQ(again.corners.size(), plain.corners.size());
  for (size_t i = 0; i < plain.corners.size(); ++i) EXPECT_LT(Distance(again.corners[i], plain.corners[i]), 1e-4f);
}

}  // namespace
