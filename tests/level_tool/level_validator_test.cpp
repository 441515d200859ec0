// house-escape-level validate: a small level that passes, and one broken copy of it per kind of
// fault, each expected to be reported on its own line with its place.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "level_tool/level_tool_cli.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Throws when the id is absent, so a case that no longer fits the fixture stops with a clear
// reason. The reference points into the entity list and must not be used after an entity has been
// added or removed.
Json& EntityOf(Json& doc, int id) {
  for (Json& e : doc["entities"])
    if (e["id"] == id) return e;
  throw std::runtime_error("fixture has no entity " + std::to_string(id));
}
Json& ComponentOf(Json& doc, int id, const std::string& type) {
  for (Json& c : EntityOf(doc, id)["components"])
    if (c["type"] == type) return c;
  throw std::runtime_error("fixture entity " + std::to_string(id) + " has no " + type);
}
// Adds an empty fields object where the component has none, so that a case can set a field either
// way.
Json& FieldsOf(Json& doc, int id, const std::string& type) {
  Json& c = ComponentOf(doc, id, type);
  if (!c.contains("fields")) c["fields"] = Json::object();
  return c["fields"];
}
// Takes out the first component of that type and returns at once, since erasing shifts the ones
// behind it. If there is none the document stays whole, and the case then fails because no fault
// is reported.
void RemoveComponent(Json& doc, int id, const std::string& type) {
  Json& comps = EntityOf(doc, id)["components"];
  for (size_t i = 0; i < comps.size(); ++i)
    if (comps[i]["type"] == type) {
      comps.erase(i);
      return;
    }
}
// Removes only the entity itself. Children that name it as parent, and references to its id, stay
// in the document.
void RemoveEntity(Json& doc, int id) {
  Json& list = doc["entities"];
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i]["id"] == id) {
      list.erase(i);
      return;
    }
}
void AddEntity(Json& doc, const std::string& text) { doc["entities"].push_back(Json::parse(text)); }

class LevelValidatorTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(testing::TempDir()) / ("hx_validate_" + std::to_string(getpid()) + "_" +
                                          testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ifstream in(std::string(HX_TEST_DIR) + "/level_tool/valid_level.scene.json");
    base = Json::parse(in);
    // The real assets, with one more template: an item whose root is not named after it and
    // that lacks its rigid body and marker.
    assets = dir / "assets";
    const fs::path real = fs::path(HX_TEST_DIR).parent_path() / "assets";
    fs::create_directories(assets / "templates");
    // Everything but templates is linked whole. The templates directory is made for real and its
    // files linked one by one, because a file added through a directory link would land in the
    // real assets.
    for (auto& entry : fs::directory_iterator(real))
      if (entry.path().filename() != "templates") fs::create_directory_symlink(entry.path(), assets / entry.path().filename());
    for (auto& entry : fs::directory_iterator(real / "templates"))
      fs::create_symlink(entry.path(), assets / "templates" / entry.path().filename());
    // The file is called Wrench and its root Spanner, so a level that lists this template breaks
    // the naming rule as well as the rules for pickable items. The stream is a temporary and is
    // closed at the end of the statement.
    std::ofstream(assets / "templates" / "Wrench.json")
        << R"({"entities": [{"id": 1, "name": "Spanner", "tag": "Pick_Up", "components": [{"type": "BoxCollider"}]}]})";
  }
  // Deleting the tree removes the links themselves and does not follow them, so the real assets
  // stay.
  void TearDown() override { fs::remove_all(dir); }

  struct Run {
    int status;
    std::string out, err;
  };
  // Writes the document out and runs the tool's entry point inside this process, with string
  // streams in place of the console. The level file is overwritten on each call, so a test can
  // validate several documents in turn. The file stream closes at the end of its statement, before
  // the tool reads the level.
  Run Validate(const Json& doc) {
    const std::string file = (dir / "level.json").string();
    std::ofstream(file, std::ios::trunc) << doc.dump(1);
    std::ostringstream out, err;
    int status = LevelTool::RunLevelTool({"validate", file, "--assets", assets.string()}, out, err);
    return {status, out.str(), err.str()};
  }

  fs::path dir, assets;
  Json base;
};

TEST_F(LevelValidatorTest, TheFixtureLevelPasses) {
  // The other tests rest on this one: a fault reported for a changed copy means something only if
  // the unchanged level passes.
  Run r = Validate(base);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("level.json: ok"), std::string::npos) << r.out;
}

// Render settings and materials are read through their fields like every script's: a fault in
// either fails the check with its file and field.
TEST_F(LevelValidatorTest, RenderSettingsAndMaterialsAreCheckedWithTheirPlace) {
  Json d = base;
  // Assigning to a key that is not there creates it, so the document gains a misspelled field
  // beside the valid ones.
  d["settings"]["render"]["fogStrat"] = 3;
  Run r = Validate(d);
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.out.find("level.json, settings.render.fogStrat: unknown field"), std::string::npos) << r.out;

  // The link's target has to be read before the link is removed. A real directory then takes its
  // place, with the material files linked singly, so that Broken.json is written to the test's own
  // tree.
  const fs::path real = fs::read_symlink(assets / "materials");
  fs::remove(assets / "materials");
  fs::create_directories(assets / "materials");
  for (auto& entry : fs::directory_iterator(real)) fs::create_symlink(entry.path(), assets / "materials" / entry.path().filename());
  // 1e39 is a valid JSON number and fits a double, but the largest float is about 3.4e38. The text
  // therefore parses, and the refusal has to come from the check on the float range.
  std::ofstream(assets / "materials" / "Broken.json") << R"({"tiling": [1, 1e39]})";
  // Starts again from the passing level, so the misspelled render field cannot be the cause of the
  // second failure.
  d = base;
  d["entities"].push_back(Json::parse(R"({"id": 90001, "name": "Slab",
      "components": [{"type": "MeshRenderer", "fields": {"material": "Broken"}}]})"));
  r = Validate(d);
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.out.find("materials/Broken.json, Material.tiling: expected a number within float range"), std::string::npos)
      << r.out;
}

// Most rows take one thing away or empty one reference; a few add a second of something that must
// be single, or move a point to where it cannot be used. Switching an entity off counts as
// removing it: the row for the post-processing entity only sets active to false and expects "not
// present".
TEST_F(LevelValidatorTest, EachKindOfFaultIsReportedOnItsOwnLineWithItsPlace) {
  const struct {
    const char* kind;
    // Gets a copy of the passing level and damages it in place. Added entities are numbered from
    // 90, clear of the ids that the fixture uses.
    std::function<void(Json&)> breakIt;
    const char* line;  // what the fault's line says after the file name
  } cases[] = {
      {"no player", [](Json& d) { EntityOf(d, 2)["tag"] = "Untagged"; }, "scene, tag \"Player\": not present"},
      {"player without movement", [](Json& d) { RemoveComponent(d, 2, "Movement"); },
       "entity 2 (Player), Movement: not present"},
      {"touch reader elsewhere", [](Json& d) { RemoveComponent(d, 3, "TouchPad"); },
       "entity 3 (Controls), TouchPad: not present"},
      {"no action key", [](Json& d) { RemoveComponent(d, 5, "Hot_Key"); }, "scene, Hot_Key: not present"},
      {"no intro asset", [](Json& d) { FieldsOf(d, 9, "GameManager")["s_CutScenes"] = nullptr; },
       "entity 9 (GameManager), GameManager.s_CutScenes: not set"},
      {"no extra-life panel", [](Json& d) { FieldsOf(d, 9, "GameManager")["g_Extra_Life_Ui"] = nullptr; },
       "entity 9 (GameManager), GameManager.g_Extra_Life_Ui: not set"},
      {"no ad manager", [](Json& d) { RemoveComponent(d, 10, "Ad_Manager"); }, "scene, Ad_Manager: not present"},
      {"no garage shutter", [](Json& d) { RemoveComponent(d, 11, "Garage_Shutter"); },
       "scene, Garage_Shutter: not present"},
      {"two enemies",
       [](Json& d) { AddEntity(d, R"({"id": 90, "name": "Enemy 2", "components": [{"type": "AI_BASE_CLASS"}]})"); },
       "entity 90 (Enemy 2), AI_BASE_CLASS: 2 enemies"},
      {"enemy without its settings", [](Json& d) { FieldsOf(d, 13, "AI_BASE_CLASS")["_Value"] = nullptr; },
       "entity 13 (Enemy), AI_BASE_CLASS._Value: not set"},
      {"no patrol point", [](Json& d) { EntityOf(d, 14)["tag"] = "Untagged"; },
       "scene, tag \"Patrol_Point\": not present"},
      {"no countdown label", [](Json& d) { EntityOf(d, 7)["name"] = "Blast Text"; },
       "scene, name \"Blast_Text\": not present"},
      {"no post-processing entity", [](Json& d) { EntityOf(d, 15)["active"] = false; }, "scene, name \"Post\": not present"},
      {"a second padlock",
       [](Json& d) { AddEntity(d, R"({"id": 90, "name": "Pad 2", "parent": 16, "components": [{"type": "PadLock"}]})"); },
       "entity 16 (Main Door), PadLock: 2 below the main door"},
      {"door not prepared", [](Json& d) { FieldsOf(d, 16, "Main_Door_Controller")["s_Code_Lock"] = nullptr; },
       "entity 16 (Main Door), Main_Door_Controller.s_Code_Lock: not set"},
      {"group short of free points",
       [](Json& d) { FieldsOf(d, 9, "GameManager")["_Shotgun_Spown_Point"] = Json::parse(R"([{"entity": 21}])"); },
       "entity 9 (GameManager), GameManager._Shotgun_Spown_Point: 1 templates but only 0 spawn points sure to be free"},
      {"point already used", [](Json& d) { FieldsOf(d, 22, "SpownPoint")["isSpown"] = true; },
       "entity 22 (Spawn 3), SpownPoint.isSpown: true in the level"},
      // Refused by the loader, with the same kind of line.
      {"listed point without its script", [](Json& d) { RemoveComponent(d, 20, "SpownPoint"); },
       "entity 9 (GameManager), GameManager._Big_Object_Spown_Point[0]: entity 20 (Spawn 1) has no component"},
      {"spawn point inside a table", [](Json& d) { EntityOf(d, 20)["position"] = {-3.2, 0.5, -3.1}; },
       "entity 20 (Spawn 1), position: inside the solid BoxCollider of entity 23 (Table)"},
      {"patrol point in the air", [](Json& d) { EntityOf(d, 14)["position"] = {3, 4, 3}; },
       "entity 14 (Patrol Point 1), position: not on or near the navmesh"},
      {"spawn point walled off",
       [](Json& d) {
         // Four walls make a closed box around the point: their centre lines run from 2.8 to 5.2
         // in x and from -0.2 to 2.2 in z. Each long side is 2.4, exactly the distance between the
         // opposite walls, so the corners meet and leave no gap.
         int id = 90;
         // Only the first row spells out std::tuple; the list takes its element type from there
         // and the other rows convert to it.
         for (auto [x, z, sx, sz] : {std::tuple{4.0, -0.2, 2.4, 0.2}, {4.0, 2.2, 2.4, 0.2}, {2.8, 1.0, 0.2, 2.4}, {5.2, 1.0, 0.2, 2.4}})
           d["entities"].push_back({{"id", id++}, {"name", "Wall"}, {"position", {x, 1.5, z}}, {"scale", {sx, 3.0, sz}},
                                    {"components", Json::parse(R"([{"type": "BoxCollider"},
                                      {"type": "NavMeshStatic", "fields": {"area": "obstacle"}}])")}});
       },
       "entity 22 (Spawn 3), position: cannot be reached from the player's start"},
      {"item without a rigid body", [](Json& d) { RemoveComponent(d, 26, "Rigidbody"); },
       "entity 26 (Loose Key), Rigidbody: not present"},
      {"item without its hand script", [](Json& d) { RemoveComponent(d, 26, "Controll_Object"); },
       "entity 26 (Loose Key), Controll_Object: not present"},
      {"item without marker particles", [](Json& d) { RemoveEntity(d, 27); },
       "entity 26 (Loose Key), ParticleSystem: not present"},
      {"rain without thunder", [](Json& d) { FieldsOf(d, 25, "WeatherSetting")["_Thundar_Sound_Effect"] = Json::array(); },
       "entity 25 (Weather), WeatherSetting._Thundar_Sound_Effect: empty"},
      {"template not named after its item",
       [](Json& d) { FieldsOf(d, 9, "GameManager")["_Big_Object"] = Json::parse(R"([{"template": "Wrench"}])"); },
       "scene, template \"Wrench\": its root is named \"Spanner\""},
      {"template without its marker",
       [](Json& d) { FieldsOf(d, 9, "GameManager")["_Big_Object"] = Json::parse(R"([{"template": "Wrench"}])"); },
       "scene, ParticleSystem: not present: the pickable item \"Wrench\""},
      {"a reference to nothing", [](Json& d) { FieldsOf(d, 9, "GameManager")["g_Extra_Life_Ui"] = {{"entity", 999}}; },
       "entity 9 (GameManager), GameManager.g_Extra_Life_Ui"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // A fresh copy for each row keeps the faults from adding up.
    Json broken = base;
    c.breakIt(broken);
    Run r = Validate(broken);
    // The status must be exactly 1: a fault in the level, not the 2 of a bad command line.
    EXPECT_EQ(r.status, 1) << r.out;
    // A fault's line begins with the path as it was given to the tool, then a comma and the place.
    const std::string expected = (dir / "level.json").string() + ", " + c.line;
    // Looks for the line anywhere in the output, because one change can break several rules. The
    // two Wrench rows make the same change and each look for a different line.
    EXPECT_NE(r.out.find(expected), std::string::npos) << "expected: " << expected << "\ngot:\n" << r.out;
    // A level with a fault must not be called ok as well, whatever else is printed.
    EXPECT_EQ(r.out.find(": ok"), std::string::npos) << r.out;
  }
}

TEST_F(LevelValidatorTest, ABadCommandLineIsAUsageError) {
  std::ostringstream out, err;
  // No file is named, so there is nothing to validate and the message goes to the error stream,
  // not among the level's faults.
  EXPECT_EQ(LevelTool::RunLevelTool({"validate"}, out, err), 2);
  EXPECT_NE(err.str().find("validate needs a FILE"), std::string::npos) << err.str();
  // An option the command does not know is refused with the same status, even though a file is
  // named.
  EXPECT_EQ(LevelTool::RunLevelTool({"validate", "x.json", "--fast"}, out, err), 2);
}

// Runs on the scenes in the source tree itself, so a level that breaks a rule is caught here when
// it is changed.
TEST_F(LevelValidatorTest, TheShippedScenesPass) {
  const fs::path scenes = fs::path(HX_TEST_DIR).parent_path() / "assets" / "scenes";
  for (auto& entry : fs::directory_iterator(scenes)) {
    // Other files may lie beside the scenes; only the JSON ones are levels.
    if (entry.path().extension() != ".json") continue;
    // A failing scene does not end the loop, so the trace is what tells which file a failure
    // belongs to.
    SCOPED_TRACE(entry.path().string());
    std::ostringstream out, err;
    // No --assets is passed, unlike in Validate, so this also covers the tool working without
    // being told where the assets are.
    EXPECT_EQ(LevelTool::RunLevelTool({"validate", entry.path().string()}, out, err), 0) << out.str();
  }
}

}  // namespace
