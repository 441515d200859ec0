/*
 * Checks navmesh baking on geometry built in memory, with no world or scene. A NavGeometry and
 * bake settings go into NavMesh::Bake, which hands back a mesh, or null with the reason in its
 * error string; the tests then probe the mesh with nearest-point and reachability queries and
 * measure its debug triangles. Reading the settings from JSON is tested apart. No mesh is shared
 * between tests.
 */
#include <gtest/gtest.h>

#include "floor_plan.h"
#include "platform/core/load_error.h"
#include "platform/navigation/nav_bake_settings.h"
#include "platform/navigation/nav_mesh.h"

using namespace Platform;
using namespace NavTest;

namespace {

const Vec3 kSearch{0.5f, 2.0f, 0.5f};

// Uses EXPECT because the ASSERT macros need a function returning void. A failed bake therefore
// comes back as null, and callers assert on the result before using it.
std::unique_ptr<NavMesh> BakePlan(bool doorwayOpen, NavBakeSettings s = {}) {
  std::string error;
  auto mesh = NavMesh::Bake(Geometry(FloorPlan(doorwayOpen)), s, error);
  EXPECT_TRUE(mesh) << error;
  return mesh;
}

TEST(NavBakeSettings, ReadsOverDefaultsAndNamesTheBadKey) {
  struct Case {
    const char* json;
    const char* field;  // empty: reads
    const char* errorPart;
  };
  // An empty field marks the row that must read; the others must throw. 1e39 fits a double but not
  // a float, whose limit is about 3.4e38, so that row covers the narrowing.
  const Case cases[] = {
      {R"({"agentHeight": 1.8, "agentRadius": 0.3, "cellSize": 0.25})", "", ""},
      {R"({"agentRadious": 0.3})", "settings.navigation.agentRadious", "unknown field"},
      {R"({"cellSize": "small"})", "settings.navigation.cellSize", "expected a number"},
      {R"({"cellSize": 0})", "settings.navigation.cellSize", "above 0 to 10"},
      {R"({"agentMaxSlope": 95})", "settings.navigation.agentMaxSlope", "from 0 to 90, found 95"},
      {R"({"edgeMaxLength": 1})", "settings.navigation.edgeMaxLength", "0 (no limit) or from 2"},
      {R"({"agentHeight": 1e39})", "settings.navigation.agentHeight", "float range"},
      {R"([1, 2])", "settings.navigation", "expected an object"},
  };
  for (const Case& c : cases) {
    if (!*c.field) {
      NavBakeSettings s = NavBakeSettings::Read(c.json, "nav.json");
      EXPECT_FLOAT_EQ(s.agentHeight, 1.8f);
      EXPECT_FLOAT_EQ(s.agentRadius, 0.3f);
      EXPECT_FLOAT_EQ(s.cellSize, 0.25f);
      // The JSON leaves agentMaxClimb out, so it must keep its default.
      EXPECT_FLOAT_EQ(s.agentMaxClimb, NavBakeSettings{}.agentMaxClimb);
      // Written back and read again: the same values.
      NavBakeSettings again = NavBakeSettings::Read(s.Write(), "again");
      EXPECT_EQ(again.Write(), s.Write());
      EXPECT_FLOAT_EQ(again.agentRadius, 0.3f);
      continue;
    }
    try {
      NavBakeSettings::Read(c.json, "nav.json");
      // Reached only when nothing was thrown; it does not end the test, so the remaining rows
      // still run.
      ADD_FAILURE() << c.json << " was read";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.Place().file, "nav.json") << c.json;
      EXPECT_EQ(e.Place().field, c.field) << c.json << " -> " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.errorPart), std::string::npos) << e.what();
    }
  }
}

TEST(NavMeshBake, FloorsAreWalkableAndObstaclesAreNot) {
  auto mesh = BakePlan(true);
  ASSERT_TRUE(mesh);
  Vec3 p;
  // Open floor in both rooms and on the platform, at floor height.
  for (Vec3 q : {Vec3{3, 0, 2}, Vec3{9, 0, 3}, Vec3{20, 0, 3}}) {
    ASSERT_TRUE(mesh->FindNearestPoint(q, kSearch, p)) << q.x << "," << q.z;
    EXPECT_NEAR(p.x, q.x, 1e-3f);
    EXPECT_NEAR(p.z, q.z, 1e-3f);
    EXPECT_NEAR(p.y, 0.0f, 0.15f);
  }
  // Not on the table's top nor under it, not on top of a wall.
  EXPECT_FALSE(mesh->FindNearestPoint({2, 0.8f, 4.5f}, kSearch, p));
  // This search box reaches only from y 2 to 3, so the floor far below cannot answer for the
  // wall's top.
  EXPECT_FALSE(mesh->FindNearestPoint({6, 2.5f, 1.0f}, {0.05f, 0.5f, 0.05f}, p));
  // The agent's radius keeps the mesh away from the walls.
  EXPECT_FALSE(mesh->FindNearestPoint({0.15f, 0, 3}, {0.1f, 1, 0.1f}, p));
  EXPECT_GT(mesh->PolygonCount(), 0);
}

TEST(NavMeshBake, ReachabilityFollowsTheDoorway) {
  struct Case {
    const char* what;
    bool doorwayOpen;
    Vec3 from, to;
    bool reachable;
  };
  // The last row shows that the bricked plan still has a mesh around the same start, so the
  // refusal above it comes from the closed doorway.
  const Case cases[] = {
      {"within a room", true, {1, 0, 1}, {4, 0, 1}, true},
      {"through the doorway", true, {1, 0, 1}, {10, 0, 1}, true},
      {"to the platform", true, {1, 0, 1}, {20, 0, 3}, false},
      {"doorway bricked up", false, {1, 0, 1}, {10, 0, 1}, false},
      {"bricked, same room", false, {1, 0, 1}, {3, 0, 5.5f}, true},
  };
  auto open = BakePlan(true);
  auto closed = BakePlan(false);
  ASSERT_TRUE(open && closed);
  for (const Case& c : cases) {
    const NavMesh& m = c.doorwayOpen ? *open : *closed;
    EXPECT_EQ(m.IsReachable(c.from, c.to, kSearch), c.reachable) << c.what;
  }
}

TEST(NavMeshBake, AgentSizeComesFromTheSettings) {
  // An agent too wide for the doorway gets no way through it; one too tall for the rooms
  // gets no mesh at all.
  NavBakeSettings wide;
  wide.agentRadius = 0.9f;
  auto w = BakePlan(true, wide);
  ASSERT_TRUE(w);
  // The doorway is 1.6 wide and a radius of 0.9 needs 1.8. The search reaches 1 sideways because
  // the mesh now keeps 0.9 away from the walls.
  EXPECT_FALSE(w->IsReachable({2, 0, 1.5f}, {10, 0, 1.5f}, {1, 2, 1}));
  EXPECT_TRUE(w->IsReachable({2, 0, 1.5f}, {3.5f, 0, 2.5f}, {1, 2, 1}));

  NavGeometry g = Geometry(FloorPlan(true));
  // Given as centre and half extents, the box spans x -0.2 to 12.2 and leaves the platform at x 20
  // uncovered. The tall agent still gets a mesh there, so the bake succeeds with both settings.
  g.AddBox({6, 2.6f, 3}, {6.2f, 0.1f, 3.2f}, NavArea::Obstacle);  // a ceiling at 2.5 over the rooms
  NavBakeSettings tall;
  tall.agentHeight = 3.0f;
  for (auto [s, roomsWalkable] : {std::pair{NavBakeSettings{}, true}, std::pair{tall, false}}) {
    std::string error;
    auto m = NavMesh::Bake(g, s, error);
    ASSERT_TRUE(m) << error;
    Vec3 p;
    EXPECT_EQ(m->FindNearestPoint({3, 0, 2}, kSearch, p), roomsWalkable) << s.agentHeight;
    EXPECT_TRUE(m->FindNearestPoint({20, 0, 3}, kSearch, p));
  }
}

TEST(NavMeshBake, NothingToWalkOnFailsWithAReason) {
  std::string error;
  EXPECT_FALSE(NavMesh::Bake(NavGeometry{}, {}, error));
  EXPECT_FALSE(error.empty());
  NavGeometry onlyWalls;
  onlyWalls.AddBox({0, 1, 0}, {2, 1, 2}, NavArea::Obstacle);
  // Emptied so that the first bake's message cannot pass for the second's.
  error.clear();
  EXPECT_FALSE(NavMesh::Bake(onlyWalls, {}, error));
  EXPECT_FALSE(error.empty());
}

TEST(NavMeshBake, GuideGeometryLiesOnTheFloor) {
  auto mesh = BakePlan(true);
  ASSERT_TRUE(mesh);
  std::vector<NavDebugSegment> edges;
  mesh->AppendEdges(edges);
  std::vector<Vec3> tris;
  mesh->AppendTriangles(tris);
  ASSERT_FALSE(edges.empty());
  ASSERT_FALSE(tris.empty());
  EXPECT_EQ(tris.size() % 3, 0u);
  for (const auto& e : edges) {
    EXPECT_GT(Distance(e.a, e.b), 0.0f);
    for (Vec3 p : {e.a, e.b}) {
      EXPECT_NEAR(p.y, 0.0f, 0.3f);
      EXPECT_TRUE(ClearOfDivider(p));
    }
  }
  // The triangles cover the floors less the margin kept from the walls and the table:
  // two rooms of 5.1 x 5.2, the table's 2 x 2, the platform's 2.2 x 2.2.
  float area = 0;
  for (size_t i = 0; i < tris.size(); i += 3) area += Cross(tris[i + 1] - tris[i], tris[i + 2] - tris[i]).Length() / 2;
  const float expected = 2 * 5.1f * 5.2f - 4 + 2.2f * 2.2f;
  // Expected is 53.04 - 4 + 4.84 = 53.88, so the area must lie between about 45.8 and 56.6. Too
  // little means floor left out; too much means overlapping triangles or mesh inside the margins.
  EXPECT_GT(area, 0.85f * expected);
  EXPECT_LT(area, 1.05f * expected);
}

}  // namespace
