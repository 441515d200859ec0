/*
 * Loads scene JSON into a World and checks that good text fills entities and script fields, and
 * that bad text is refused with its place named. Loading through the World returns false and
 * leaves the message in LastError(), while SceneFile::LoadSceneFromText throws a LoadError whose
 * Place() gives the same facts in parts. WriteScene goes the other way, and its text is loaded
 * again or searched. Components are found by type name, so the script types must be registered
 * before the first load.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/load_error.h"
#include "platform/core/scene_file.h"
#include "test_scripts.h"

using namespace Platform;
using namespace CoreTest;

namespace {

class SceneFiles : public testing::Test {
 protected:
  // Runs after world is constructed, since members are built before SetUp; registration only has
  // to come before a scene is loaded.
  void SetUp() override { RegisterCoreTestTypes(); }
  World world{FixtureOptions()};
};

// One refused scene. what labels a failure, and every fragment in mustMention has to occur
// somewhere in the error, in any order. text is a std::string because the deep nesting case is
// built by joining pieces.
struct BadCase {
  const char* what;
  std::string text;
  std::vector<const char*> mustMention;
};

// The cases fail at different stages, and the place they name follows from that. 1e309 does not
// fit a double, so the parser refuses it and gives a line; 1e39 parses but exceeds a float's limit
// of about 3.4e38, so the error names the entity and field. A bad id is reported as entities[0],
// because there is no valid id to name the entity by.
TEST_F(SceneFiles, BadDataIsRefusedWithItsPlace) {
  // The wrapping cases use numbers that look valid once cut to 32 bits: 4294967298 is 2^32 + 2 and
  // would become 2, and the id 4294967297 would become 1. Ranges therefore have to be checked
  // before a value is narrowed. In the loop case the parents run 1 to 3 to 2 and back to 1, so
  // each parent exists and only following the chain finds the fault.
  const BadCase cases[] = {
      {"malformed JSON", "{\"entities\": [\n  {\"id\": 1,,}\n]}", {"bad.json:2:", "malformed JSON"}},
      {"unknown type", R"({"entities": [{"id": 4, "components": [{"type": "Nope"}]}]})",
       {"bad.json", "entity 4", "unknown component type \"Nope\""}},
      {"unknown field", R"({"entities": [{"id": 5, "name": "Door", "components": [{"type": "Test_Recorder", "fields": {"labl": "x"}}]}]})",
       {"bad.json", "entity 5 (Door)", "Test_Recorder.labl", "unknown field"}},
      {"wrong value type", R"({"entities": [{"id": 6, "components": [{"type": "Test_Everything", "fields": {"ratio": "fast"}}]}]})",
       {"entity 6", "Test_Everything.ratio", "expected a number, found a string"}},
      {"wrong type in a list", R"({"entities": [{"id": 6, "components": [{"type": "Test_Everything", "fields": {"numbers": [1, true]}}]}]})",
       {"entity 6", "numbers[1]", "expected a number"}},
      {"missing reference", R"({"entities": [{"id": 7, "components": [{"type": "Test_Everything", "fields": {"target": {"entity": 99}}}]}]})",
       {"entity 7", "Test_Everything.target", "entity 99, which does not exist"}},
      {"reference to the wrong component", R"({"entities": [{"id": 8},
        {"id": 9, "components": [{"type": "Test_Everything", "fields": {"recorder": {"entity": 8}}}]}]})",
       {"entity 9", "recorder", "has no component of the type"}},
      {"missing data asset", R"({"entities": [{"id": 3, "components": [{"type": "Test_Everything", "fields": {"tuning": {"asset": "Nope"}}}]}]})",
       {"Nope.json", "cannot be read"}},
      {"missing template", R"({"entities": [{"id": 3, "components": [{"type": "Test_Everything", "fields": {"tmpl": {"template": "Gone"}}}]}]})",
       {"entity 3", "tmpl", "template \"Gone\" does not exist"}},
      {"unknown layer in a mask", R"({"entities": [{"id": 2, "components": [{"type": "Test_Everything", "fields": {"mask": ["Player", "Ghosts"]}}]}]})",
       {"entity 2", "mask", "unknown layer \"Ghosts\""}},
      {"duplicate id", R"({"entities": [{"id": 1}, {"id": 1}]})", {"bad.json", "id 1 is used twice"}},
      {"missing parent", R"({"entities": [{"id": 1, "parent": 12}]})", {"entity 1", "parent 12 does not exist"}},
      {"typo in an entity key", R"({"entities": [{"id": 1, "positon": [0, 0, 0]}]})", {"entity 1", "positon", "unknown entity key"}},
      {"a number beyond double range", "{\"entities\": [{\"id\": 1,\n \"position\": [0, 1e309, 0]}]}",
       {"bad.json:2:", "malformed JSON", "1e309"}},
      {"a name that is not a string", R"({"entities": [{"id": 1, "name": 5}]})", {"entity 1", "name", "expected a string"}},
      {"a name that is not a string in a later entity", R"({"entities": [{"id": 1}, {"id": 2, "name": ["x"]}]})",
       {"entity 2", "name", "expected a string"}},
      {"nesting deeper than the reader allows",
       "{\"entities\": [{\"id\": 1, \"position\": " + std::string(200, '[') + std::string(200, ']') + "}]}",
       {"bad.json:1:", "nested deeper than 64"}},
      {"an int field beyond int range", R"({"entities": [{"id": 6, "components": [{"type": "Test_Everything", "fields": {"number": 1e300}}]}]})",
       {"entity 6", "Test_Everything.number", "from -2147483648 to 2147483647"}},
      {"an int field wrapping modulo 2^32", R"({"entities": [{"id": 6, "components": [{"type": "Test_Everything", "fields": {"number": 4294967298}}]}]})",
       {"entity 6", "Test_Everything.number", "from -2147483648 to 2147483647"}},
      {"a float field beyond float range", R"({"entities": [{"id": 6, "components": [{"type": "Test_Everything", "fields": {"ratio": 1e39}}]}]})",
       {"entity 6", "Test_Everything.ratio", "float range"}},
      {"a position beyond float range", R"({"entities": [{"id": 6, "position": [0, -1e39, 0]}]})",
       {"entity 6", "position", "float range"}},
      {"a colour beyond float range", R"({"entities": [{"id": 6, "components": [{"type": "Test_Everything", "fields": {"tint": [1, 1, 1e40]}}]}]})",
       {"entity 6", "tint", "float range"}},
      {"a mask beyond 32 bits", R"({"entities": [{"id": 6, "components": [{"type": "Test_Everything", "fields": {"mask": 4294967296}}]}]})",
       {"entity 6", "mask", "from 0 to 4294967295"}},
      {"an id wrapping modulo 2^32", R"({"entities": [{"id": 4294967297}]})", {"entities[0]", "from 1 to 1000000000"}},
      // Entities made while playing need ids after the largest one.
      {"the largest int as an id", R"({"entities": [{"id": 2147483647}]})", {"entities[0]", "from 1 to 1000000000"}},
      {"a parent wrapping modulo 2^32", R"({"entities": [{"id": 2}, {"id": 1, "parent": 4294967298}]})",
       {"entity 1", "parent", "from 0 to 2147483647"}},
      {"a layer wrapping modulo 2^32", R"({"entities": [{"id": 1, "layer": 4294967296}]})", {"entity 1", "layer", "unknown layer"}},
      {"a reference wrapping modulo 2^32", R"({"entities": [{"id": 1, "components": [{"type": "Test_Everything", "fields": {"target": {"entity": 4294967297}}}]}]})",
       {"entity 1", "target", "entity id"}},
      {"its own parent", R"({"entities": [{"id": 1, "parent": 1}]})", {"entity 1", "parent", "its own parent"}},
      {"parents in a loop", R"({"entities": [{"id": 1, "parent": 3}, {"id": 2, "parent": 1}, {"id": 3, "parent": 2}]})",
       {"entity 1", "parent", "loop"}},
      {"an empty object", "{}", {"bad.json", "needs \"entities\""}},
      {"an unknown settings section", R"({"settings": {"physiks": {}}, "entities": []})",
       {"bad.json", "settings.physiks", "unknown settings section"}},
      {"an asset name that is a path", R"({"entities": [{"id": 3, "components": [{"type": "Test_Everything", "fields": {"clip": "../templates/Saw"}}]}]})",
       {"entity 3", "clip", "cannot be a path"}},
      {"a template whose entity name is not a string",
       R"({"entities": [{"id": 3, "components": [{"type": "Test_Everything", "fields": {"tmpl": {"template": "BadName"}}}]}]})",
       {"BadName.json", "entity 1", "name", "expected a string"}},
      {"a template whose parents form a loop",
       R"({"entities": [{"id": 3, "components": [{"type": "Test_Everything", "fields": {"tmpl": {"template": "ParentLoop"}}}]}]})",
       {"ParentLoop.json", "parent", "loop"}},
      {"a quaternion of length 0", R"({"entities": [{"id": 4, "rotation": [0, 0, 0, 0]}]})",
       {"entity 4", "rotation", "length 0"}},
      {"unknown field in a nested struct", R"({"entities": [{"id": 2, "components": [{"type": "Test_Everything", "fields": {"nested": {"cont": 1}}}]}]})",
       {"entity 2", "nested.cont", "unknown field"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Loaded anew for every case, so each bad file meets the same known scene and a leftover of
    // one case cannot hide in the next.
    ASSERT_TRUE(world.LoadSceneFromText(R"({"entities": [{"id": 1, "name": "keep"}]})", "good.json"));
    EXPECT_FALSE(world.LoadSceneFromText(c.text, "bad.json"));
    for (const char* m : c.mustMention) EXPECT_NE(world.LastError().find(m), std::string::npos) << world.LastError();
    // Nothing of the bad file is left half-loaded: the scene before it stands.
    EXPECT_EQ(world.GetScene().Name(), "good.json");
    // Stops here if the count is wrong, because the next line indexes the first entity.
    ASSERT_EQ(world.GetScene().Entities().size(), 1u);
    EXPECT_EQ(world.GetScene().Entities()[0]->Name(), "keep");
  }
}

TEST_F(SceneFiles, AnErrorCarriesItsPlaceInParts) {
  // Calls SceneFile directly, because the World's own load reports failure by returning false and
  // the exception with its parts would not arrive here.
  auto placeOf = [&](const std::string& text) {
    try {
      SceneFile::LoadSceneFromText(world, world.GetScene(), text, "parts.json");
    } catch (const LoadError& e) {
      return e.Place();
    }
    // Reached only if the text loads after all; the empty place then fails the comparisons below.
    return LoadPlace{};
  };
  LoadPlace p = placeOf("{\"entities\": [\n  {\"id\": 1,,}]}");
  EXPECT_EQ(p.file, "parts.json");
  EXPECT_EQ(p.line, 2);
  // Only a loose bound: which character of the doubled comma the parser points at is left open.
  EXPECT_GT(p.column, 1);
  p = placeOf(R"({"entities": [{"id": 6, "components": [{"type": "Test_Everything", "fields": {"ratio": 1e39}}]}]})");
  EXPECT_EQ(p.file, "parts.json");
  EXPECT_EQ(p.entityId, 6);
  EXPECT_EQ(p.field, "Test_Everything.ratio");
  p = placeOf(R"({"entities": [{"id": 2, "parent": 2}]})");
  EXPECT_EQ(p.entityId, 2);
  // A key of the entity itself stands alone, while a script field carries its component type in
  // front, as in Test_Everything.ratio above.
  EXPECT_EQ(p.field, "parent");
}

TEST_F(SceneFiles, EveryFieldKindLoads) {
  // Entity 1 has two components of the same type, so a reference needs its index to tell them
  // apart. Entity 2 also refers to itself, which works only if references are resolved once the
  // entity exists. A rotation may be three Euler angles in degrees or the four parts of a
  // quaternion; both forms occur here.
  ASSERT_TRUE(world.LoadSceneFromText(R"({"entities": [
    {"id": 1, "name": "rec", "components": [{"type": "Test_Recorder"}, {"type": "Test_Recorder", "fields": {"label": "second"}}]},
    {"id": 2, "name": "all", "layer": "Enemy", "tag": "Enemy", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
     "components": [{"type": "Test_Everything", "fields": {
       "isOn": true, "number": 7, "ratio": 0.25, "text": "Day 1", "v2": [1, 2], "v3": [3, 4, 5],
       "rotation": [0, 0, 0.7071068, 0.7071068], "tint": "#ff000080", "mask": ["Player", "Enemy"],
       "tmpl": {"template": "Crate"}, "clip": "door_creak", "target": {"entity": 1},
       "recorder": {"entity": 1, "index": 1}, "tuning": {"asset": "Tuning_A"},
       "targets": [{"entity": 1}, null, {"entity": 2}], "numbers": [1, 2.5], "flags": [true, false, true],
       "nested": {"count": 3, "offset": [0, 1, 0]}}}]},
    {"id": 3, "name": "huge quaternion", "rotation": [3e38, 0, 0, 3e38]}
  ]})", "all.json")) << world.LastError();
  // Components whose squares overflow a float still make a unit rotation.
  const Quat q = world.GetScene().FindById(3)->GetTransform().LocalRotation();
  // 3e38 squared is 9e76, which is infinite as a float, so the length cannot be taken from plain
  // float squares. Two equal parts give sqrt(1/2) = 0.7071068 each.
  EXPECT_NEAR(q.x, 0.7071068f, 1e-6f);
  EXPECT_NEAR(q.w, 0.7071068f, 1e-6f);
  Entity* e = world.GetScene().FindById(2);
  auto* ev = e->GetComponent<Everything>();
  ASSERT_NE(ev, nullptr);
  EXPECT_EQ(e->Layer(), 9);
  EXPECT_NEAR(e->GetTransform().EulerAngles().y, 90, 1e-3f);
  EXPECT_TRUE(ev->isOn);
  EXPECT_EQ(ev->number, 7);
  EXPECT_FLOAT_EQ(ev->ratio, 0.25f);
  EXPECT_EQ(ev->text, "Day 1");
  EXPECT_EQ(ev->v2, (Vec2{1, 2}));
  EXPECT_EQ(ev->v3, (Vec3{3, 4, 5}));
  EXPECT_NEAR(ev->rotation.ToEuler().z, 90, 1e-3f);
  // The last two hex digits of #ff000080 are alpha: 0x80 is 128 of 255, about 0.502.
  EXPECT_NEAR(ev->tint.a, 128 / 255.0f, 1e-6f);
  // Each layer name sets the bit of its number: Player is 8 and Enemy is 9, so the mask is 256 +
  // 512 = 768.
  EXPECT_EQ(ev->mask.bits, (1u << 8) | (1u << 9));
  EXPECT_EQ(ev->tmpl.name, "Crate");
  EXPECT_EQ(ev->clip.name, "door_creak");
  EXPECT_EQ(ev->target->Name(), "rec");
  // The index counts from 0 among the entity's components of that type, so 1 is the second
  // recorder.
  EXPECT_EQ(ev->recorder->label, "second");
  EXPECT_FLOAT_EQ(ev->tuning->speed, 2.5f);
  ASSERT_EQ(ev->targets.size(), 3u);
  // A null in the list stays as an empty reference and keeps its position; dropping it would shift
  // entity 2 to index 1.
  EXPECT_FALSE(ev->targets[1]);
  EXPECT_EQ(ev->targets[2].Get(), e);
  EXPECT_EQ(ev->numbers, (std::vector<float>{1, 2.5f}));
  EXPECT_EQ(ev->flags, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(ev->nested.count, 3);
  EXPECT_EQ(ev->nested.offset, (Vec3{0, 1, 0}));
}

TEST_F(SceneFiles, DumpLoadDumpGivesTheSameFile) {
  // Child b has id 3 but is listed before child a with id 2, so a writer or loader that sorted by
  // id would be caught. The inactive child, the disabled script and the null in targets are states
  // that differ from the defaults and must survive too.
  ASSERT_TRUE(world.LoadSceneFromText(R"({"settings": {"navigation": {"agentRadius": 0.4}}, "entities": [
    {"id": 1, "name": "root", "position": [0.1, 0.2, 0.3], "rotation": [10, 20, 30]},
    {"id": 3, "name": "child b", "parent": 1, "active": false},
    {"id": 2, "name": "child a", "parent": 1, "components": [{"type": "Test_Recorder", "enabled": false}]},
    {"id": 4, "name": "refs", "components": [{"type": "Test_Everything", "fields": {
       "target": {"entity": 3}, "recorder": {"entity": 2}, "tuning": {"asset": "Tuning_A"}, "tmpl": {"template": "Crate"},
       "targets": [{"entity": 1}, null], "ratio": 0.1, "tint": [0.1, 0.2, 0.3, 0.4], "mask": ["Player"]}}]}
  ]})", "fixture.json")) << world.LastError();
  // Adds an entity made while playing, so the dump also has to cover one that never was in the
  // scene text.
  world.GetScene().Instantiate(TemplateRef{"Crate"}, Vec3{1.5f, 0, -2}, Quat::Euler(0, 33, 0));
  world.Step(kFrame);
  std::string first = SceneFile::WriteScene(world, world.GetScene());

  // A second World starts without the first one's entities, so all that it shows must have come
  // from the dumped text.
  World other(FixtureOptions());
  ASSERT_TRUE(other.LoadSceneFromText(first, "dump.json")) << other.LastError();
  std::string second = SceneFile::WriteScene(other, other.GetScene());
  // Scene names differ only by label; compare the rest.
  auto body = [](const std::string& s) { return s.substr(s.find("\"settings\"")); };
  // Equal texts prove that nothing changes between dumps, but a value left out of both would go
  // unnoticed. The checks that follow therefore look at the loaded scene itself.
  EXPECT_EQ(body(first), body(second));
  // The order of children and the references survived.
  Entity* root = other.GetScene().FindById(1);
  ASSERT_EQ(root->GetTransform().ChildCount(), 2);
  EXPECT_EQ(root->GetTransform().Child(0)->Name(), "child b");
  auto* ev = other.GetScene().FindById(4)->GetComponent<Everything>();
  EXPECT_EQ(ev->target->Name(), "child b");
  EXPECT_FALSE(ev->recorder->Enabled());
}

TEST_F(SceneFiles, LineAndColumnOfAnOffset) {
  int line = 0, col = 0;
  SceneFile::LineColumn("ab\ncd\nef", 4, line, col);
  EXPECT_EQ(line, 2);
  EXPECT_EQ(col, 2);
}

}  // namespace

namespace {

// Pairs each broken project file with a simple scene in a temporary assets folder. The scene load
// is what fails, yet the message has to lead to project.json, where the mistake is.
TEST(ProjectFile, ABrokenProjectFileIsNamedNotTheScene) {
  namespace fs = std::filesystem;
  // The process id keeps test processes that run at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("hx-project-" + std::to_string(::getpid()));
  struct Case {
    const char* project;
    const char* mustMention;
  };
  // A wrong element is named by its index from 0, an unknown key by its name, and text that breaks
  // off by its line, since nothing could be parsed from it.
  const Case cases[] = {
      {"{\"layers\": [\"Default\", 7]}", "project.json, layers[1]: expected a name"},
      {"{\"layers\": [\"Default\"], \"tags\": []}", "project.json: unknown key \"tags\""},
      {"{\"layers\": [", "project.json:1:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.project);
    fs::remove_all(dir);
    // This makes dir as well as scenes, which is needed because ofstream does not create folders.
    // Each stream below has its own braces, so both files are closed and fully written before the
    // World reads them.
    fs::create_directories(dir / "scenes");
    { std::ofstream(dir / "project.json") << c.project; }
    { std::ofstream(dir / "scenes" / "Room.json") << R"({"entities": [{"id": 1, "layer": "Default"}]})"; }
    WorldOptions o;
    o.assetsDir = dir.string();
    // A new World for each case, because the assets folder is given at construction and the
    // project file in it changes every time.
    World world(o);
    EXPECT_FALSE(world.LoadScene("Room"));
    EXPECT_NE(world.LastError().find(c.mustMention), std::string::npos) << world.LastError();
    EXPECT_EQ(world.LastError().find("Room.json"), std::string::npos) << world.LastError();
    // Has to be an ASSERT, since the next line dereferences the pointer.
    ASSERT_NE(world.ProjectError(), nullptr);
    // Compares the file name alone, as the folder in front of it differs from run to run.
    EXPECT_EQ(fs::path(world.ProjectError()->Place().file).filename(), "project.json");
  }
  fs::remove_all(dir);
}

}  // namespace

namespace {

enum class Mood { Calm, Angry, Asleep };

// A script whose only field is an enum, which scene files hold as a name instead of a number.
class Test_Moody final : public Script {
 public:
  Mood mood = Mood::Calm;
  // One list of pairs serves both reading and writing: a name in the file becomes the value, and
  // the value is written back as its name. The order of the pairs is also the order in which the
  // error message lists the allowed names, so changing it changes that text.
  void Fields(FieldVisitor& v) override {
    v.Choice("mood", mood, {{"calm", Mood::Calm}, {"angry", Mood::Angry}, {"asleep", Mood::Asleep}});
  }
};

TEST(FieldChoice, NamesReadBackAndAnUnknownNameListsTheAllowedOnes) {
  RegisterCoreTestTypes();
  // Goes into the global registry before the first load, or "Test_Moody" would be refused as an
  // unknown component type.
  TypeRegistry::Global().RegisterComponent<Test_Moody>("Test_Moody");
  World world{FixtureOptions()};
  ASSERT_TRUE(world.LoadSceneFromText(
      R"({"entities": [{"id": 1, "components": [{"type": "Test_Moody", "fields": {"mood": "asleep"}}]}, {"id": 2, "components": [{"type": "Test_Moody"}]}]})",
      "moods.json"))
      << world.LastError();
  EXPECT_EQ(world.GetScene().FindById(1)->GetComponent<Test_Moody>()->mood, Mood::Asleep);
  // Entity 2 gives no fields, so the member keeps its initial value.
  EXPECT_EQ(world.GetScene().FindById(2)->GetComponent<Test_Moody>()->mood, Mood::Calm);
  std::string dump = SceneFile::WriteScene(world, world.GetScene());
  EXPECT_NE(dump.find("\"mood\": \"asleep\""), std::string::npos);
  // The default is written out as well, although the loaded text never mentioned "calm".
  EXPECT_NE(dump.find("\"mood\": \"calm\""), std::string::npos);

  EXPECT_FALSE(world.LoadSceneFromText(
      R"({"entities": [{"id": 4, "name": "Cat", "components": [{"type": "Test_Moody", "fields": {"mood": "grumpy"}}]}]})", "moods.json"));
  // Holds the whole message in one piece, so the order of its parts counts: file and line, entity
  // with its name, component and field, the refused value, then the allowed names.
  EXPECT_NE(world.LastError().find("moods.json:1, entity 4 (Cat), Test_Moody.mood: unknown value \"grumpy\" (expected one of "
                                   "\"calm\", \"angry\", \"asleep\")"),
            std::string::npos)
      << world.LastError();
}

}  // namespace
