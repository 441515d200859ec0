/*
 * Tests navigation through whole scenes: JSON text is loaded into a World, the bake runs as part
 * of the load, and the results are read back from NavigationSystem, the world's last error and the
 * captured log. The fixture registers the component types before the first load and collects log
 * lines until teardown. Several tests load scene after scene into one world, each replacing the
 * last, so the mesh and the agents are looked up again after a load.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "floor_plan.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/navigation_system.h"
#include "platform/navigation/navigation_types.h"
#include "platform/physics/physics_types.h"

using namespace Platform;
using namespace NavTest;

namespace {

const Vec3 kSearch{0.5f, 2.0f, 0.5f};
const Vec3 kRoomA{2, 0, 1.5f};
const Vec3 kRoomB{10, 0, 1.5f};

class NavSceneTest : public testing::Test {
 protected:
  void SetUp() override {
    RegisterPhysicsTypes(TypeRegistry::Global());
    RegisterNavigationTypes(TypeRegistry::Global());
    Log::SetSink([this](const std::string& line) { log.push_back(line); });
  }
  // The sink holds this fixture's address, so it must go before the fixture does. log is declared
  // after world and is destroyed first; a line written while world shuts down would otherwise
  // reach a dead vector.
  void TearDown() override { Log::SetSink(nullptr); }
  NavigationSystem& Nav() { return world.GetOrAddSystem<NavigationSystem>(); }
  bool LogHas(const std::string& part) const {
    for (auto& l : log)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  World world{WorldOptions{}};
  std::vector<std::string> log;
};

// Something standing in the doorway (x 6, z 2.2..3.8).
std::string InDoorway(int id, const std::string& components) {
  return R"({"id": )" + std::to_string(id) + R"(, "name": "InDoorway", "position": [6, 1.25, 3], "components": [)" +
         components + "]}";
}
// Centred at (6, 1.25, 3), it spans z 2.2 to 3.8 and y 0 to 2.5, filling the doorway from side to
// side.
const std::string kDoorwayBox = R"({"type": "BoxCollider", "fields": {"size": [0.3, 2.5, 1.6]}})";

TEST_F(NavSceneTest, OnlyMarkedStaticCollidersShapeTheMesh) {
  struct Case {
    const char* what;
    std::string entities;
    std::string settings;
    bool reachable;
  };
  const std::string obstacle = R"({"type": "NavMeshStatic", "fields": {"area": "obstacle"}})";
  // A marker alone does not decide: on a trigger, or on a collider with a Rigidbody, it leaves the
  // doorway open. A parent's marker reaches its child's collider unless includeChildren is false.
  const Case cases[] = {
      {"open doorway", "", "{}", true},
      {"a door without a marker", InDoorway(1, kDoorwayBox), "{}", true},
      {"a marked obstacle", InDoorway(1, kDoorwayBox + ", " + obstacle), "{}", false},
      {"a marked trigger",
       InDoorway(1, R"({"type": "BoxCollider", "fields": {"size": [0.3, 2.5, 1.6], "isTrigger": true}}, )" + obstacle),
       "{}", true},
      {"a loose body in the doorway",
       InDoorway(1, kDoorwayBox + R"(, {"type": "Rigidbody", "fields": {"useGravity": false}}, )" + obstacle), "{}",
       true},
      {"a marked parent's child",
       R"({"id": 1, "name": "Clutter", "components": [)" + obstacle + "]},\n" +
           R"({"id": 2, "name": "Crate", "parent": 1, "position": [6, 1.25, 3], "components": [)" + kDoorwayBox + "]}",
       "{}", false},
      {"children left out",
       std::string(R"({"id": 1, "name": "Clutter", "components": [{"type": "NavMeshStatic", "fields": {"area": "obstacle", "includeChildren": false}}]},
)") + R"({"id": 2, "name": "Crate", "parent": 1, "position": [6, 1.25, 3], "components": [)" +
           kDoorwayBox + "]}",
       "{}", true},
      {"an agent too wide for the doorway", "", R"({"agentRadius": 0.9})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(world.LoadSceneFromText(SceneJson(FloorPlan(), c.entities, c.settings), "plan.json"))
        << world.LastError();
    const NavMesh* mesh = Nav().Mesh();
    ASSERT_TRUE(mesh) << Nav().LastBakeError();
    // Must hold in every row, so that an unreachable second room comes from the doorway and not
    // from a missing mesh.
    EXPECT_TRUE(mesh->IsReachable(kRoomA, {3, 0, 3}, kSearch));
    EXPECT_EQ(mesh->IsReachable(kRoomA, kRoomB, kSearch), c.reachable);
  }
}

TEST_F(NavSceneTest, BakeIsLoggedAndBadSettingsAreNamed) {
  ASSERT_TRUE(world.LoadSceneFromText(SceneJson(FloorPlan(), ""), "house.json"));
  EXPECT_TRUE(LogHas("navigation: scene \"house.json\": navmesh baked in "));
  EXPECT_GT(Nav().LastBakeMilliseconds(), 0.0);

  // Broken settings refuse the scene, naming the file, the section and the key.
  EXPECT_FALSE(world.LoadSceneFromText(SceneJson(FloorPlan(), "", R"({"cellSise": 0.1})"), "typo.json"));
  EXPECT_NE(world.LastError().find("typo.json, settings.navigation"), std::string::npos) << world.LastError();
  EXPECT_NE(world.LastError().find("cellSise"), std::string::npos) << world.LastError();
  // 1e300 is a valid double but overflows a float, so it has its own message.
  EXPECT_FALSE(world.LoadSceneFromText(SceneJson(FloorPlan(), "", R"({"cellSize": 1e300})"), "huge.json"));
  EXPECT_NE(world.LastError().find("huge.json, settings.navigation.cellSize: expected a number within float range"),
            std::string::npos)
      << world.LastError();
  EXPECT_FALSE(world.LoadSceneFromText(SceneJson(FloorPlan(), "", R"({"edgeMaxLength": 0.3})"), "edges.json"));
  EXPECT_NE(world.LastError().find("edgeMaxLength: expected 0 (no limit) or from 2"), std::string::npos) << world.LastError();

  // A scene with nothing to navigate has no mesh and nothing to complain about.
  log.clear();
  ASSERT_TRUE(world.LoadSceneFromText(R"({"entities": [{"id": 1, "name": "Menu"}]})", "menu.json"));
  EXPECT_EQ(Nav().Mesh(), nullptr);
  // log was emptied before this load because the earlier bake wrote to it. log[0] is evaluated
  // only when the check fails, and then log has a line.
  EXPECT_TRUE(log.empty()) << log[0];
}

TEST_F(NavSceneTest, EachSceneGetsItsOwnMesh) {
  const std::string agent = R"({"id": 1, "name": "Walker", "position": [2, 0, 1.5], "components": [{"type": "NavAgent"}]})";
  ASSERT_TRUE(world.LoadSceneFromText(SceneJson(FloorPlan(), agent), "first.json"));
  auto* a = world.GetScene().FindFirst<NavAgent>();
  ASSERT_TRUE(a && a->IsOnNavMesh());
  ASSERT_TRUE(a->SetDestination(kRoomB));
  // The request stays pending until a step runs the navigation update, so the path is checked
  // after it.
  world.Step(1.0f / 60);
  EXPECT_TRUE(a->HasPath());

  // The second house has only the platform; the walker there starts on it.
  std::vector<Box> platformOnly = {FloorPlan().back()};
  // x 20 stands on the platform, which FloorPlan() has to keep as its last box for back() to pick
  // it.
  const std::string agent2 = R"({"id": 1, "name": "Walker", "position": [20, 0, 3], "components": [{"type": "NavAgent"}]})";
  ASSERT_TRUE(world.LoadSceneFromText(SceneJson(platformOnly, agent2), "second.json"));
  const NavMesh* mesh = Nav().Mesh();
  ASSERT_TRUE(mesh);
  Vec3 p;
  EXPECT_FALSE(mesh->FindNearestPoint(kRoomA, kSearch, p));
  auto* b = world.GetScene().FindFirst<NavAgent>();
  ASSERT_TRUE(b && b->IsOnNavMesh());
  EXPECT_EQ(Nav().Agents().size(), 1u);
  // A destination with no mesh near it is still accepted; the failure shows after the step, as no
  // path.
  EXPECT_TRUE(b->SetDestination(kRoomA));
  world.Step(1.0f / 60);
  EXPECT_FALSE(b->HasPath());
}

}  // namespace

TEST_F(NavSceneTest, EachColliderShapesTheMeshOnce) {
  // Markers repeated on one entity, and a marked parent over it, add its box once.
  const std::string marker = R"({"type": "NavMeshStatic", "fields": {"area": "obstacle"}})";
  // Loads a scene with one box and counts the triangles gathered from it. The geometry starts
  // empty on each call, so the counts can be compared with one another.
  auto count = [&](int markers, bool markedParent) {
    std::string comps = kDoorwayBox;
    for (int i = 0; i < markers; ++i) comps += ", " + marker;
    std::string ents = R"({"id": 1, "name": "Boxes", "components": [)" + std::string(markedParent ? marker : "") + "]},\n" +
                       R"({"id": 2, "name": "Box", "parent": 1, "components": [)" + comps + "]}";
    EXPECT_TRUE(world.LoadSceneFromText(R"({"entities": [)" + ents + "]}", "boxes.json")) << world.LastError();
    NavGeometry g;
    NavigationSystem::GatherSceneGeometry(world.GetScene(), g);
    return g.TriangleCount();
  };
  size_t one = count(1, false);
  // Without this, zero triangles in all three scenes would pass as equal.
  EXPECT_GT(one, 0u);
  EXPECT_EQ(count(3, false), one);
  EXPECT_EQ(count(3, true), one);
}

TEST_F(NavSceneTest, AnUnknownAreaIsRefusedWithTheAllowedNames) {
  EXPECT_FALSE(world.LoadSceneFromText(
      R"({"entities": [{"id": 3, "name": "Floor", "components": [{"type": "NavMeshStatic", "fields": {"area": "walkabel"}}]}]})",
      "areas.json"));
  const std::string& e = world.LastError();
  // The message must lead to the mistake: file, entity id and name, component and field, the value
  // found and the values allowed.
  for (const char* part : {"areas.json", "entity 3 (Floor)", "NavMeshStatic.area", "\"walkabel\"", "\"walkable\", \"obstacle\", \"notWalkable\""})
    EXPECT_NE(e.find(part), std::string::npos) << part << " in " << e;
}

TEST_F(NavSceneTest, AGridTooLargeToBakeQuicklyIsRefused) {
  // A 400 m floor at the default cell size would be millions of cells and seconds of baking.
  const std::string floor =
      R"({"id": 1, "name": "Field", "scale": [400, 0.2, 400], "components": [{"type": "BoxCollider"}, {"type": "NavMeshStatic"}]})";
  // Unlike bad settings, this failed bake does not refuse the scene: the load succeeds, the mesh
  // is null and the reason is kept in LastBakeError.
  ASSERT_TRUE(world.LoadSceneFromText(R"({"entities": [)" + floor + "]}", "field.json")) << world.LastError();
  EXPECT_EQ(Nav().Mesh(), nullptr);
  // 1048576 is 1024 x 1024, so a 400 m square passes it at any cell size below about 0.39.
  EXPECT_NE(Nav().LastBakeError().find("cells, more than 1048576"), std::string::npos) << Nav().LastBakeError();
}
