// The level-preparation scripts run by house-escape-level on copies of a fixture scene: what
// each gathers, what it leaves alone, and that the file comes back unchanged on a second run.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/game_types.h"
#include "platform/core/world.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Binary mode keeps the stored bytes as they are, so a comparison of scene, backup and rerun sees
// every changed byte. A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the tool through the shell with stderr merged into stdout, so `output` holds messages of
// both kinds. Returns the exit code, or -1 when the pipe cannot be opened or the command did not
// exit normally.
int RunTool(const std::string& args, std::string& output) {
  std::string cmd = std::string(HX_LEVEL_TOOL_PATH) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  size_t n;
  // RunTwice passes the same string twice; without the clearing, text from the first run could
  // satisfy the search for "unchanged" after the second.
  output.clear();
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
  // pclose waits for the command to end and gives a wait status, which has to be decoded before it
  // can be compared with 0.
  int st = pclose(p);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

class PreparationToolsTest : public testing::Test {
 protected:
  // The game types have to be registered before Load reads the scene into `before`, because the
  // scene's components are named by type. Every test works on its own copy, so the fixture scene
  // is never written.
  void SetUp() override {
    Com::Vostrane::RegisterGameTypes();
    // The process id and the test name keep test processes that run side by side out of each
    // other's folders.
    dir = fs::path(testing::TempDir()) / ("hx_prep_tools_" + std::to_string(getpid()) + "_" +
                                          testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = (dir / "tools.json").string();
    fs::copy_file(std::string(HX_TEST_DIR) + "/level_tool/tools.scene.json", file);
    original = ReadAll(file);
    before = Load(original);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs one operation, checks the backup, runs it again and checks that nothing changed.
  Json RunTwice(const std::string& op) {
    std::string out;
    EXPECT_EQ(RunTool("prepare " + file + " --run " + op, out), 0) << out;
    EXPECT_EQ(ReadAll(file + ".bak"), original);
    const std::string prepared = ReadAll(file);
    // An operation that did nothing would pass the rerun check below just as well, so the first
    // run has to show a change.
    EXPECT_NE(prepared, original) << op << " changed nothing";
    EXPECT_EQ(RunTool("prepare " + file + " --run " + op, out), 0) << out;
    EXPECT_NE(out.find("unchanged"), std::string::npos) << out;
    EXPECT_EQ(ReadAll(file), prepared);
    return Json::parse(prepared);
  }
  // The check is an EXPECT because gtest's ASSERT macros need a function that returns void. After
  // a failed load the caller still gets a world, with the failure recorded.
  std::unique_ptr<Platform::World> Load(const std::string& text) {
    auto w = std::make_unique<Platform::World>();
    EXPECT_TRUE(w->LoadSceneFromText(text, "tools.json")) << w->LastError();
    return w;
  }
  // The result refers into `doc`, which must outlive it. An unknown id gives a null value, and
  // looking up a key in that throws, so a wrong id fails the test instead of reading as an entity
  // without a parent.
  static const Json& Entity(const Json& doc, int id) {
    for (auto& e : doc["entities"])
      if (e["id"] == id) return e;
    static const Json none;
    return none;
  }
  // An entity without a "parent" key reads as 0, which the tests take as the top level.
  static int Parent(const Json& doc, int id) { return Entity(doc, id).value("parent", 0); }
  // Copies the matching components in file order, so index 0 is the first one on the entity and
  // the size is their number.
  static std::vector<Json> Components(const Json& doc, int id, const std::string& type) {
    std::vector<Json> out;
    for (auto& c : Entity(doc, id)["components"])
      if (c["type"] == type) out.push_back(c);
    return out;
  }
  // Looks at the first component of the type only; the result refers into `doc`.
  static const Json& Fields(const Json& doc, int id, const std::string& type) {
    for (auto& c : Entity(doc, id)["components"])
      if (c["type"] == type) return c["fields"];
    static const Json none;
    return none;
  }
  // World pose of entity `id` in the original and the prepared scene agree.
  void ExpectSameWorldPose(const Json& prepared, std::initializer_list<int> ids) {
    // Reparenting rewrites the local values in the file, so the JSON of a moved entity cannot be
    // compared directly. Both scenes are loaded and compared in world space, with tolerances for
    // float rounding.
    auto after = Load(prepared.dump());
    for (int id : ids) {
      SCOPED_TRACE(testing::Message() << "entity " << id);
      const auto& a = before->GetScene().FindById(id)->GetTransform();
      const auto& b = after->GetScene().FindById(id)->GetTransform();
      EXPECT_LT(Platform::Distance(a.Position(), b.Position()), 1e-3f);
      EXPECT_LT(Platform::AngleBetween(a.Rotation(), b.Rotation()), 0.05f);
      EXPECT_LT(Platform::Distance(a.LossyScale(), b.LossyScale()), 1e-3f);
    }
  }

  fs::path dir;
  std::string file, original;
  // The untouched scene as a loaded world, the reference for ExpectSameWorldPose.
  std::unique_ptr<Platform::World> before;
};

TEST_F(PreparationToolsTest, DoorsGathersTheActiveDoorsWhereTheyStandAndLeavesAnInactiveOne) {
  Json doc = RunTwice("Get_Doors.Doors");
  EXPECT_EQ(Fields(doc, 1, "Get_Doors")["g_Doors"], Json::parse(R"([{"entity": 4}, {"entity": 5}])"));
  EXPECT_EQ(Parent(doc, 4), 1);
  EXPECT_EQ(Parent(doc, 5), 1);
  EXPECT_EQ(Parent(doc, 6), 3) << "an inactive door keeps its parent";
  // Entity 6 was not moved, so its stored local position must match too, not just its world pose.
  EXPECT_EQ(Entity(doc, 6)["position"], Entity(Json::parse(original), 6)["position"]);
  EXPECT_EQ(Parent(doc, 7), 3) << "lights are not doors";
  ExpectSameWorldPose(doc, {4, 5, 6, 7});
}

TEST_F(PreparationToolsTest, GetLightsGathersTheEntitiesOfActiveLightsAndLeavesAnInactiveOne) {
  Json doc = RunTwice("Light_Setup.Get_Lights");
  EXPECT_EQ(Fields(doc, 2, "Light_Setup")["c_Light"], Json::parse(R"([{"entity": 7}])"));
  // The light moves from parent 3, where the doors test finds it, to entity 2, which holds the
  // script.
  EXPECT_EQ(Parent(doc, 7), 2);
  EXPECT_EQ(Parent(doc, 8), 0) << "an inactive light keeps its parent";
  EXPECT_EQ(Parent(doc, 4), 3) << "doors are not lights";
  ExpectSameWorldPose(doc, {7, 8});
}

TEST_F(PreparationToolsTest, FixedMeshGivesEachActiveEntityOfTheBranchOneMeshColliderAndNoSecond) {
  Json doc = RunTwice("Mesh_Collider_Fixing.Fixed_Mesh");
  EXPECT_EQ(Fields(doc, 9, "Mesh_Collider_Fixing")["All_Child_Object"],
            Json::parse(R"([{"entity": 10}, {"entity": 11}, {"entity": 14}])"))
      << "the root, then its active descendants depth first";
  const struct {
    int id;
    size_t colliders;
    const char* why;
  } cases[] = {
      {10, 1, "the root had none: it gets one"},
      {11, 1, "it had one: no second"},
      {12, 0, "inactive: untouched"},
      {13, 1, "below an inactive entity: untouched"},
      {14, 2, "had two: keeps both, gets none"},
      {15, 1, "outside the branch"},
  };
  for (const auto& c : cases) EXPECT_EQ(Components(doc, c.id, "MeshCollider").size(), c.colliders) << c.id << ": " << c.why;
  // The convex flag marks the collider that was there before, so a replacement with default values
  // would be noticed.
  EXPECT_EQ(Components(doc, 11, "MeshCollider")[0]["fields"]["convex"], true) << "the old collider stays as it was";
  // The unset fixer did nothing and gathered nothing.
  EXPECT_EQ(Fields(doc, 16, "Mesh_Collider_Fixing").value("All_Child_Object", Json::array()), Json::array());
}

// RunTwice does not fit here, because a second run still changes the file: entity 14 goes from two
// colliders to one to none, while entity 11 is done after the first run.
TEST_F(PreparationToolsTest, RemoveMeshTakesTheFirstMeshColliderOfEachActiveEntityOfTheBranch) {
  std::string out;
  ASSERT_EQ(RunTool("prepare " + file + " --run Mesh_Collider_Fixing.Remove_Mesh", out), 0) << out;
  Json doc = Json::parse(ReadAll(file));
  const struct {
    int id;
    size_t colliders;
    const char* why;
  } cases[] = {
      {11, 0, "its one collider goes"},
      {13, 1, "below an inactive entity: untouched"},
      {14, 1, "one of its two goes"},
      {15, 1, "outside the branch"},
  };
  for (const auto& c : cases) EXPECT_EQ(Components(doc, c.id, "MeshCollider").size(), c.colliders) << c.id << ": " << c.why;
  // Entity 14's two colliders are told apart by their convex flag; the survivor has it set.
  EXPECT_EQ(Components(doc, 14, "MeshCollider")[0]["fields"]["convex"], true) << "the first one is the one removed";
  EXPECT_EQ(Components(doc, 11, "MeshRenderer").size(), 1u) << "only colliders are removed";

  // One more call takes the second collider of the entity that had two; after that nothing changes.
  const std::string once = ReadAll(file);
  ASSERT_EQ(RunTool("prepare " + file + " --run Mesh_Collider_Fixing.Remove_Mesh", out), 0) << out;
  EXPECT_EQ(ReadAll(file + ".bak"), once) << "the backup is the file this write replaced";
  doc = Json::parse(ReadAll(file));
  EXPECT_EQ(Components(doc, 14, "MeshCollider").size(), 0u);
  const std::string cleared = ReadAll(file);
  // The third run finds no collider left to take: entity 14 is at zero, and those on 13 and 15 are
  // out of reach.
  ASSERT_EQ(RunTool("prepare " + file + " --run Mesh_Collider_Fixing.Remove_Mesh", out), 0) << out;
  EXPECT_NE(out.find("unchanged"), std::string::npos) << out;
  EXPECT_EQ(ReadAll(file), cleared);
}

}  // namespace
