#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/log.h"
#include "test_scripts.h"

using namespace Platform;
using namespace CoreTest;

namespace {

namespace fs = std::filesystem;

// Writes in OnDestroy the name of the scene its world holds at that moment.
class SceneWitness : public Script {
 public:
  void OnDestroy() override { Journal().push_back("destroy sees " + GetWorld().GetScene().Name()); }
};

class SceneSwap : public testing::Test {
 protected:
  void SetUp() override {
    RegisterCoreTestTypes();
    TypeRegistry::Global().RegisterComponent<SceneWitness>("Test_SceneWitness");
    Journal().clear();
    Log::SetSink([this](const std::string& line) { logged.push_back(line); });
  }
  void TearDown() override { Log::SetSink(nullptr); }
  size_t Count(const std::string& line) const { return static_cast<size_t>(std::count(Journal().begin(), Journal().end(), line)); }

  World world{FixtureOptions()};
  std::vector<std::string> logged;
};

TEST_F(SceneSwap, ABadFileLeavesTheRunningSceneAsItWas) {
  ASSERT_TRUE(world.LoadScene("Next")) << world.LastError();
  world.Step(kFrame);
  ASSERT_EQ(Count("update next"), 1u);
  Ref<Entity> kept(world.GetScene().FindByName("Next"));

  // The fault is a reference at the very end of the file: all the entities before it were
  // already built when it was found.
  Journal().clear();
  logged.clear();
  EXPECT_FALSE(world.LoadScene("BadLate"));
  const std::string& error = world.LastError();
  for (const char* m : {"BadLate.json:5, entity 2 (Late)", "Test_Everything.target", "entity 40"})
    EXPECT_NE(error.find(m), std::string::npos) << m << " in " << error;
  EXPECT_EQ(std::count_if(logged.begin(), logged.end(), [&](const std::string& l) { return l.find(error) != std::string::npos; }), 1)
      << "logged once";
  // No hook ran: neither the old scene's goodbyes nor the bad scene's wake-ups.
  EXPECT_TRUE(Journal().empty()) << Journal().front();
  EXPECT_EQ(world.GetScene().Name(), "Next");
  EXPECT_TRUE(kept);

  // The old scene goes on running, also after a load asked for at the end of a frame.
  world.RequestSceneLoad("BadLate");
  world.Step(kFrame);
  world.Step(kFrame);
  EXPECT_EQ(Count("update next"), 2u);
  EXPECT_EQ(Count("awake early"), 0u);
  EXPECT_TRUE(kept);
  EXPECT_EQ(world.GetScene().Name(), "Next");
  EXPECT_FALSE(world.LastError().empty());

  // A good load after it replaces the scene and clears the error.
  ASSERT_TRUE(world.LoadSceneFromText(R"({"entities": [{"id": 1, "components": [{"type": "Test_Recorder", "fields": {"label": "third"}}]}]})",
                                      "third.json"));
  EXPECT_TRUE(world.LastError().empty());
  EXPECT_FALSE(kept);
  EXPECT_EQ(Count("destroy next"), 1u);
}

TEST_F(SceneSwap, ABadDumpLeavesTheSharedDataAssetsAlone) {
  auto& tuning = dynamic_cast<Tuning&>(world.Assets().LoadDataAsset(world, "Tuning_A"));
  ASSERT_FLOAT_EQ(tuning.speed, 2.5f);
  const std::string dump = R"({"assets": {"Tuning_A": {"type": "Test_Tuning", "fields": {"speed": 9}}}, "entities": [)";
  EXPECT_FALSE(world.LoadSceneFromText(dump + R"({"id": 1, "parent": 5}]})", "bad dump.json"));
  EXPECT_FLOAT_EQ(tuning.speed, 2.5f);
  EXPECT_FALSE(world.LoadSceneFromText(R"({"assets": {"Tuning_A": {"fields": {"speed": "fast"}}}})", "bad value.json"));
  EXPECT_FLOAT_EQ(tuning.speed, 2.5f);
  ASSERT_TRUE(world.LoadSceneFromText(dump + R"({"id": 1}]})", "good dump.json")) << world.LastError();
  EXPECT_FLOAT_EQ(tuning.speed, 9.0f);
}

TEST_F(SceneSwap, TheOldSceneSaysGoodbyeWhileItIsStillTheWorldsScene) {
  ASSERT_TRUE(world.LoadSceneFromText(R"({"entities": [{"id": 1, "components": [{"type": "Test_SceneWitness"}]}]})", "old.json"));
  world.Step(kFrame);
  ASSERT_TRUE(world.LoadScene("Next"));
  EXPECT_EQ(Journal(), (std::vector<std::string>{"destroy sees old.json", "awake next", "enable next"}));
}

TEST_F(SceneSwap, FileAndTextLoadsTakeTheSamePath) {
  // The same bad content, from a file and from text, fails the same way and keeps the scene.
  std::ifstream in(std::string(HX_TEST_DIR) + "/platform/core/fixtures/scenes/BadLate.json");
  std::stringstream ss;
  ss << in.rdbuf();
  ASSERT_TRUE(world.LoadScene("Next"));
  EXPECT_FALSE(world.LoadSceneFromText(ss.str(), "text.json"));
  const std::string fromText = world.LastError();
  EXPECT_FALSE(world.LoadScene("BadLate"));
  std::string fromFile = world.LastError();
  const std::string path = world.Assets().ScenePath("BadLate");
  ASSERT_EQ(fromFile.rfind(path, 0), 0u) << fromFile;
  EXPECT_EQ("text.json" + fromFile.substr(path.size()), fromText);
  EXPECT_EQ(world.GetScene().Name(), "Next");
}

TEST_F(SceneSwap, ErrorsNameTheLineOfTheField) {
  struct Case {
    const char* what;
    const char* text;
    const char* starts;
  };
  const Case cases[] = {
      {"field on its own line", "{\"entities\": [\n  {\"id\": 1},\n  {\"id\": 12, \"name\": \"Door\",\n   \"components\": [{\"type\": \"Test_Recorder\",\n     \"fields\": {\"labl\": 1}}]}\n]}",
       "lines.json:5, entity 12 (Door), Test_Recorder.labl: unknown field"},
      {"id 1 is not id 12", "{\"entities\": [\n{\"id\": 12},\n{\"id\": 1,\n \"positon\": [0, 0, 0]}]}", "lines.json:4, entity 1"},
      {"a component", "{\"entities\": [\n{\"id\": 2,\n \"components\": [{\"type\": \"Nope\"}]}]}", "lines.json:3, entity 2"},
      {"no field named: the entity's line", "{\"entities\": [\n{\"id\": 2,\n \"parent\": 9}]}", "lines.json:2, entity 2"},
      {"a nested field", "{\"entities\": [{\"id\": 3, \"components\": [{\"type\": \"Test_Everything\", \"fields\": {\n\"nested\": {\n\"cont\": 1}}}]}]}",
       "lines.json:3, entity 3"},
      {"malformed JSON keeps its own place", "{\"entities\": [\n  {\"id\": 1,,}\n]}", "lines.json:2:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(world.LoadSceneFromText(c.text, "lines.json"));
    EXPECT_EQ(world.LastError().rfind(c.starts, 0), 0u) << world.LastError();
  }
}

class CountingSystem final : public System {
 public:
  using System::System;
};
class OtherSystem final : public System {
 public:
  using System::System;
  int Order() const override { return -5; }
};

TEST(WorldSystems, FoundByTheirTypeAndOwnedByOneWorld) {
  World a, b;
  EXPECT_EQ(a.GetSystem<CountingSystem>(), nullptr);
  CountingSystem& counting = a.GetOrAddSystem<CountingSystem>();
  OtherSystem& other = a.GetOrAddSystem<OtherSystem>();
  EXPECT_EQ(a.GetSystem<CountingSystem>(), &counting);
  EXPECT_EQ(a.GetSystem<OtherSystem>(), &other);
  EXPECT_EQ(&a.GetOrAddSystem<CountingSystem>(), &counting) << "one of each";
  // Still run in their order.
  ASSERT_EQ(a.Systems().size(), 2u);
  EXPECT_EQ(a.Systems().front().get(), &other);
  EXPECT_EQ(b.GetSystem<CountingSystem>(), nullptr);
  EXPECT_EQ(b.GetSystem<OtherSystem>(), nullptr);
}

// An assets folder of its own, so files can be edited under a running world.
struct TempAssets {
  fs::path root;
  TempAssets() : root(fs::temp_directory_path() / ("hx_assets_" + std::to_string(getpid()))) {
    fs::remove_all(root);
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "templates");
  }
  ~TempAssets() { fs::remove_all(root); }
  void Write(const std::string& rel, const std::string& text) const { std::ofstream(root / rel) << text; }
  WorldOptions Options() const {
    WorldOptions o;
    o.assetsDir = root.string();
    return o;
  }
};

std::string CrateTemplate(const std::string& label) {
  return R"({"entities": [{"id": 1, "name": "Crate", "components": [{"type": "Test_Recorder", "fields": {"label": ")" + label +
         R"("}}]}]})";
}

TEST(AssetCache, AnEditedFileIsReadAfreshByTheNextSceneLoad) {
  RegisterCoreTestTypes();
  TempAssets assets;
  assets.Write("scenes/Room.json", R"({"entities": [{"id": 1, "name": "Room"}]})");
  assets.Write("templates/Crate.json", CrateTemplate("first"));
  World world(assets.Options());
  ASSERT_TRUE(world.LoadScene("Room")) << world.LastError();
  auto label = [&] {
    Entity* e = world.GetScene().Instantiate(TemplateRef{"Crate"});
    return e ? e->GetComponent<Recorder>()->label : std::string("(none)");
  };
  EXPECT_EQ(label(), "first");

  // Edited while the scene runs: clones keep the version in use until the scene is reloaded.
  assets.Write("templates/Crate.json", CrateTemplate("second, longer"));
  EXPECT_EQ(label(), "first");
  ASSERT_TRUE(world.LoadScene("Room")) << world.LastError();
  EXPECT_EQ(label(), "second, longer");

  // A template broken on disk fails the clone with its file, and a fix is picked up again.
  assets.Write("templates/Crate.json", "{\"entities\": [");
  ASSERT_TRUE(world.LoadScene("Room"));
  EXPECT_EQ(label(), "(none)");
  assets.Write("templates/Crate.json", CrateTemplate("third"));
  ASSERT_TRUE(world.LoadScene("Room"));
  EXPECT_EQ(label(), "third");
}

TEST(AssetCache, OnlyChangedFilesAreDroppedAndNothingDangles) {
  TempAssets dir;
  dir.Write("a.txt", "one");
  dir.Write("b.txt", "one");
  AssetDatabase db(dir.root.string());
  const std::string& a = db.Store<std::string>("a", std::make_unique<std::string>("A1"), {db.PathOf("a.txt")});
  const std::string& b = db.Store<std::string>("b", std::make_unique<std::string>("B1"), {db.PathOf("b.txt")});
  const std::string& generated = db.Store<std::string>("g", std::make_unique<std::string>("G"), {});
  // Same key, other kind: kept apart.
  db.Store<int>("a", std::make_unique<int>(7), {});
  EXPECT_EQ(db.Revalidate(), 0);
  EXPECT_EQ(db.Find<std::string>("a"), &a);

  dir.Write("a.txt", "two!");
  EXPECT_EQ(db.Revalidate(), 1);
  EXPECT_EQ(db.Find<std::string>("a"), nullptr);
  EXPECT_EQ(db.Find<std::string>("b"), &b);
  EXPECT_EQ(db.Find<std::string>("g"), &generated);
  ASSERT_NE(db.Find<int>("a"), nullptr);
  EXPECT_EQ(*db.Find<int>("a"), 7);
  // Whoever still holds the old value reads it safely (the sanitizer build checks this).
  EXPECT_EQ(a, "A1");

  // A file that goes away counts as changed, and so does one that appears.
  const std::string& missing = db.Store<std::string>("m", std::make_unique<std::string>("M"), {db.PathOf("later.txt")});
  EXPECT_EQ(missing, "M");
  fs::remove(dir.root / "b.txt");
  dir.Write("later.txt", "x");
  EXPECT_EQ(db.Revalidate(), 2);
  EXPECT_EQ(db.Find<std::string>("b"), nullptr);
  EXPECT_EQ(db.Find<std::string>("m"), nullptr);
  int loads = 0;
  auto load = [&] {
    ++loads;
    return std::make_unique<std::string>("loaded");
  };
  EXPECT_EQ(*db.GetOrLoad<std::string>("b", {db.PathOf("b.txt")}, load), "loaded");
  EXPECT_EQ(*db.GetOrLoad<std::string>("b", {db.PathOf("b.txt")}, load), "loaded");
  EXPECT_EQ(loads, 1);
  // A failed load is not kept: the next call tries again.
  EXPECT_EQ(db.GetOrLoad<std::string>("bad", {}, [] { return std::unique_ptr<std::string>(); }), nullptr);
  EXPECT_EQ(db.Find<std::string>("bad"), nullptr);
}

}  // namespace
