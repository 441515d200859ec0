/*
 * Checks how textures, materials and render settings are read, and how mistakes in them are
 * reported. The readers are first called directly on JSON text, where a mistake must throw a
 * LoadError whose place names the file and the field. Later tests go through a World, where the
 * same mistakes make the scene load return false and leave the place in LastError. Tests that load
 * a scene register the render types first, since the global type registry is what lets a scene
 * name a MeshRenderer or carry render settings.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/asset_database.h"
#include "platform/core/load_error.h"
#include "platform/core/scene_file.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/navigation/navigation_types.h"
#include "platform/render/material.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_types.h"
#include "platform/render/texture_library.h"

namespace {

using namespace Platform;

TEST(TextureLibrary, EveryTextureIsGeneratedWithDetail) {
  for (const char* name : {"wood", "plaster", "tiles", "metal", "rust", "wallpaper", "fabric"})
    EXPECT_TRUE(TextureLibrary::Exists(name)) << name;
  for (const std::string& name : TextureLibrary::Names()) {
    Bitmap bitmap;
    ASSERT_TRUE(TextureLibrary::Generate(name, TextureLibrary::kSize, bitmap)) << name;
    const Bitmap* b = &bitmap;
    // Size mismatches abort the test here, before the loop below indexes the pixels four bytes at
    // a time.
    ASSERT_EQ(b->width, 256) << name;
    ASSERT_EQ(b->rgba.size(), 256u * 256u * 4u) << name;
    // A second bitmap generated from the same name must match byte for byte, so a generator may
    // not depend on unseeded randomness or on state left by an earlier call.
    Bitmap again;
    TextureLibrary::Generate(name, TextureLibrary::kSize, again);
    EXPECT_EQ(again.rgba, b->rgba) << name << ": built again when GL starts again, it must not change";
    double sum = 0, sq = 0;
    for (size_t i = 0; i < b->rgba.size(); i += 4) {
      const double l = (b->rgba[i] + b->rgba[i + 1] + b->rgba[i + 2]) / 3.0;
      sum += l;
      sq += l * l;
      ASSERT_EQ(b->rgba[i + 3], 255) << name;
    }
    // Standard deviation from running sums: the mean of the squares minus the square of the mean.
    // If half the pixels were 100 and half 110, that is 11050 - 11025 = 25, so sd is 5. Rounding
    // can push the difference slightly below zero for a uniform image, and the max keeps sqrt from
    // returning NaN.
    const double n = 256.0 * 256.0, mean = sum / n, sd = std::sqrt(std::max(0.0, sq / n - mean * mean));
    // The one texture that must be uniform; the detail threshold below would reject it.
    if (name == "white") {
      EXPECT_EQ(sd, 0) << name;
    } else {
      EXPECT_GT(sd, 3.0) << name << " is flat";
      EXPECT_GT(mean, 10.0) << name << " is black";
    }
  }
  Bitmap none;
  EXPECT_FALSE(TextureLibrary::Generate("nope", TextureLibrary::kSize, none));
  // The two lock displays differ: that is the whole point of swapping them.
  Bitmap locked, unlocked;
  TextureLibrary::Generate("display_locked", TextureLibrary::kSize, locked);
  TextureLibrary::Generate("display_unlocked", TextureLibrary::kSize, unlocked);
  EXPECT_NE(locked.rgba, unlocked.rgba);
}

// The LoadError `read` throws; a failure when it throws none.
template <class F>
LoadError Refusal(F&& read, const std::string& what) {
  // Only LoadError is caught. Another exception type escapes to the test framework and fails the
  // test there, so a reader must convert parser errors to LoadError itself.
  try {
    read();
  } catch (const LoadError& e) {
    return e;
  }
  // ADD_FAILURE does not stop the test, so an empty LoadError is returned and the caller's
  // remaining cases still run.
  ADD_FAILURE() << what << " was read";
  return LoadError("");
}

TEST(MaterialLibrary, ReadsFieldsAndRefusesMistakesWithTheirPlace) {
  // Three color components are enough: alpha is filled in as 1, for color and emission alike.
  // Smoothness is left out of the text and must keep the default of a fresh Material.
  Material m = MaterialLibrary::Read(
      R"({"color": [0.5, 0.25, 1], "texture": "rust", "tiling": [2, 3], "emission": [1, 0, 0], "specular": 0.7})", "m.json");
  EXPECT_EQ(m.color, Color(0.5f, 0.25f, 1, 1));
  EXPECT_EQ(m.texture, "rust");
  EXPECT_EQ(m.tiling, Vec2(2, 3));
  EXPECT_EQ(m.emission, Color(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(m.specular, 0.7f);
  EXPECT_FLOAT_EQ(m.smoothness, Material{}.smoothness);

  struct Case {
    const char* text;
    const char* field;
  };
  // An unknown key is reported under its own misspelt name, and a root that is not an object under
  // plain "Material". 1e39 is a valid double but exceeds the float maximum of about 3.4e38, so the
  // range must be checked before narrowing, or the color would become infinite.
  const Case bad[] = {{R"({"texture": "granite"})", "Material.texture"},   {R"({"texture": "../x"})", "Material.texture"},
                      {R"({"colour": [1, 1, 1]})", "Material.colour"},     {R"({"color": [1, 1]})", "Material.color"},
                      {R"({"tiling": "big"})", "Material.tiling"},         {R"({"color": [1, 1, 1e39]})", "Material.color"},
                      {R"({"specular": -1e300})", "Material.specular"},    {"[]", "Material"}};
  for (const Case& c : bad) {
    LoadError e = Refusal([&] { MaterialLibrary::Read(c.text, "materials/m.json"); }, c.text);
    EXPECT_EQ(e.Place().file, "materials/m.json") << c.text;
    EXPECT_EQ(e.Place().field, c.field) << c.text << " -> " << e.what();
  }
  LoadError syntax = Refusal([] { MaterialLibrary::Read("{\n\"color\": [1,", "materials/m.json"); }, "broken JSON");
  EXPECT_EQ(syntax.Place().line, 2) << syntax.what();

  AssetDatabase assets(AssetDatabase::DefaultRoot());
  const Material* floor = MaterialLibrary::Find(assets, "Wood_Floor");
  ASSERT_NE(floor, nullptr);
  EXPECT_EQ(floor->texture, "wood");
  // A repeated lookup returns the same object, so callers may compare materials by address.
  EXPECT_EQ(MaterialLibrary::Find(assets, "Wood_Floor"), floor);
  EXPECT_NE(MaterialLibrary::Find(assets, "Default"), nullptr);
  std::string error;
  EXPECT_EQ(MaterialLibrary::Find(assets, "Missing_Material", &error), nullptr);
  EXPECT_NE(error.find("Missing_Material"), std::string::npos);
}

TEST(RenderSettings, ReadsTheSceneSectionOrDefaults) {
  // Empty text stands for a scene without a render section and yields the defaults instead of a
  // syntax error.
  RenderSettings s = RenderSettings::Read("", "x.json");
  EXPECT_TRUE(s.fog);
  s = RenderSettings::Read(
      R"({"ambient": [0.1, 0.2, 0.3], "fogColor": [0, 0, 0.1], "fogStart": 3, "fogEnd": 9, "fogDensity": 0.2, "skyColor": [0, 0, 0]})",
      "x.json");
  EXPECT_EQ(s.ambient, Color(0.1f, 0.2f, 0.3f, 1));
  EXPECT_FLOAT_EQ(s.fogStart, 3);
  EXPECT_FLOAT_EQ(s.fogEnd, 9);
  EXPECT_FLOAT_EQ(s.fogDensity, 0.2f);
  struct Case {
    const char* text;
    const char* field;
  };
  // An inverted fog range would divide by zero or invert the fog: refused, never bent.
  const Case bad[] = {{R"({"fogStart": 10, "fogEnd": 2})", "settings.render.fogEnd"},
                      {R"({"fogStart": 50})", "settings.render.fogEnd"},
                      {R"({"fogStrat": 3})", "settings.render.fogStrat"},
                      {R"({"ambient": "dark"})", "settings.render.ambient"},
                      {R"({"fogEnd": 1e39})", "settings.render.fogEnd"},
                      {R"({"fog": 1})", "settings.render.fog"},
                      {R"({"skyColor": [0, 0, -1e300]})", "settings.render.skyColor"}};
  // The range check runs on the merged result, not just on the keys given: fogStart 50 alone is
  // refused against the default fogEnd, and the blame falls on fogEnd in both range cases.
  for (const Case& c : bad) {
    LoadError e = Refusal([&] { RenderSettings::Read(c.text, "scenes/x.json"); }, c.text);
    EXPECT_EQ(e.Place().file, "scenes/x.json");
    EXPECT_EQ(e.Place().field, c.field) << c.text << " -> " << e.what();
  }
}

// No renderer is created here, so the settings have to be validated during the scene load itself
// and not at the first draw.
TEST(RenderSettings, BrokenRenderSettingsRefuseTheSceneHeadless) {
  RegisterRenderTypes(TypeRegistry::Global());
  World world(WorldOptions{});
  EXPECT_FALSE(world.LoadSceneFromText(R"({"settings": {"render": {"fogStrat": 3}}, "entities": []})", "fog.json"));
  EXPECT_NE(world.LastError().find("fog.json, settings.render"), std::string::npos) << world.LastError();
  EXPECT_NE(world.LastError().find("fogStrat"), std::string::npos) << world.LastError();
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// A scene's settings and materials are dumped with every value in effect, and a dump loads
// back to the same dump.
TEST(RenderSettings, SettingsAndMaterialsRoundTripThroughDumps) {
  // The scene below carries a render and a navigation section, so both modules register their
  // types before any World loads it.
  RegisterRenderTypes(TypeRegistry::Global());
  RegisterNavigationTypes(TypeRegistry::Global());
  const std::string scene = R"({"settings": {"render": {"ambient": [0.05, 0.05, 0.07], "fogStart": 2, "fogEnd": 18},
    "navigation": {"agentRadius": 0.35}},
    "entities": [{"id": 1, "name": "Floor", "components": [{"type": "MeshRenderer", "fields": {"material": "Wood_Floor"}}]}]})";
  World first(WorldOptions{});
  ASSERT_TRUE(first.LoadSceneFromText(scene, "dump.json")) << first.LastError();
  const std::string dump = SceneFile::WriteScene(first, first.GetScene());
  auto doc = nlohmann::json::parse(dump);
  const auto& render = doc["settings"]["render"];
  EXPECT_EQ(render["fogEnd"], 18.0);
  // The added alpha is written out. The comparison is against doubles, so a float must be dumped
  // as its short decimal: 0.05f simply widened would give about 0.0500000007 and fail.
  EXPECT_EQ(render["ambient"], nlohmann::json::array({0.05, 0.05, 0.07, 1.0}));
  EXPECT_EQ(render["fog"], true) << "defaults are shown too";
  // The scene sets three keys, and the dump shows all seven. A new render setting changes this
  // number.
  EXPECT_EQ(render.size(), 7u) << render.dump();
  EXPECT_EQ(doc["settings"]["navigation"]["agentRadius"], 0.35);
  EXPECT_EQ(doc["settings"]["navigation"]["cellSize"], 0.2);
  // The material as its file gives it.
  const auto& wood = doc["materials"]["Wood_Floor"];
  EXPECT_EQ(wood["texture"], "wood");
  EXPECT_EQ(wood["tiling"], nlohmann::json::array({3.0, 5.0}));
  EXPECT_EQ(wood["specular"], 0.25);

  // A separate World ensures nothing from the first load can fill a gap in the dump. Comparing
  // whole strings also requires stable key order and number formatting.
  World second(WorldOptions{});
  ASSERT_TRUE(second.LoadSceneFromText(dump, "dump.json")) << second.LastError();
  EXPECT_EQ(SceneFile::WriteScene(second, second.GetScene()), dump);
}

TEST(MaterialLibrary, ABrokenMaterialFileStopsTheSceneLoadWithItsPlace) {
  RegisterRenderTypes(TypeRegistry::Global());
  const fs::path root = fs::temp_directory_path() / ("hx-material-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "materials");
  std::ofstream(root / "materials" / "Bad.json") << R"({"color": [1, 1, 1], "specular": "shiny"})";
  WorldOptions o;
  o.assetsDir = root.string();
  World world(o);
  // The World turns the failure into a false return and a message. The text checked starts at
  // "materials/", so it does not depend on the temporary root.
  EXPECT_FALSE(world.LoadSceneFromText(
      R"({"entities": [{"id": 1, "components": [{"type": "MeshRenderer", "fields": {"material": "Bad"}}]}]})", "s.json"));
  EXPECT_NE(world.LastError().find("materials/Bad.json, Material.specular: expected a number"), std::string::npos)
      << world.LastError();
  // Calling SceneFile directly lets the LoadError through, so its place can be checked field by
  // field; here the file is the full path under the root.
  try {
    SceneFile::LoadSceneFromText(
        world, world.GetScene(),
        R"({"entities": [{"id": 1, "components": [{"type": "MeshRenderer", "fields": {"material": "Bad"}}]}]})", "s.json");
    ADD_FAILURE() << "loaded";
  } catch (const LoadError& e) {
    EXPECT_EQ(e.Place().file, (root / "materials" / "Bad.json").string());
    EXPECT_EQ(e.Place().field, "Material.specular");
  }
  // The checks above are all non-fatal, so a failed one still reaches this cleanup. An ASSERT
  // would return early and leave the directory behind.
  fs::remove_all(root);
}

}  // namespace
