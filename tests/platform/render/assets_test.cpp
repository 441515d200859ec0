#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/asset_database.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_types.h"
#include "platform/render/texture_library.h"

namespace {

using namespace Platform;

TEST(TextureLibrary, EveryTextureIsGeneratedWithDetail) {
  AssetDatabase assets(AssetDatabase::DefaultRoot());
  for (const char* name : {"wood", "plaster", "tiles", "metal", "rust", "wallpaper", "fabric"})
    EXPECT_TRUE(TextureLibrary::Exists(name)) << name;
  for (const std::string& name : TextureLibrary::Names()) {
    const Bitmap* b = TextureLibrary::Find(assets, name);
    ASSERT_NE(b, nullptr) << name;
    ASSERT_EQ(b->width, 256) << name;
    ASSERT_EQ(b->rgba.size(), 256u * 256u * 4u) << name;
    EXPECT_EQ(TextureLibrary::Find(assets, name), b) << "generated once";
    double sum = 0, sq = 0;
    for (size_t i = 0; i < b->rgba.size(); i += 4) {
      const double l = (b->rgba[i] + b->rgba[i + 1] + b->rgba[i + 2]) / 3.0;
      sum += l;
      sq += l * l;
      ASSERT_EQ(b->rgba[i + 3], 255) << name;
    }
    const double n = 256.0 * 256.0, mean = sum / n, sd = std::sqrt(std::max(0.0, sq / n - mean * mean));
    if (name == "white") {
      EXPECT_EQ(sd, 0) << name;
    } else {
      EXPECT_GT(sd, 3.0) << name << " is flat";
      EXPECT_GT(mean, 10.0) << name << " is black";
    }
  }
  EXPECT_EQ(TextureLibrary::Find(assets, "nope"), nullptr);
  // The two lock displays differ: that is the whole point of swapping them.
  EXPECT_NE(TextureLibrary::Find(assets, "display_locked")->rgba, TextureLibrary::Find(assets, "display_unlocked")->rgba);
}

TEST(MaterialLibrary, ParsesFieldsAndRefusesMistakes) {
  Material m;
  std::string error;
  ASSERT_TRUE(MaterialLibrary::Parse(
      R"({"color": [0.5, 0.25, 1], "texture": "rust", "tiling": [2, 3], "emission": [1, 0, 0], "specular": 0.7})", m, error))
      << error;
  EXPECT_EQ(m.color, Color(0.5f, 0.25f, 1, 1));
  EXPECT_EQ(m.texture, "rust");
  EXPECT_EQ(m.tiling, Vec2(2, 3));
  EXPECT_EQ(m.emission, Color(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(m.specular, 0.7f);

  const char* bad[] = {R"({"texture": "granite"})", R"({"colour": [1, 1, 1]})", R"({"color": [1, 1]})",
                       R"({"tiling": "big"})", "{", R"({"color": [1, 1, 1e39]})", R"({"specular": -1e300})"};
  for (const char* b : bad) {
    Material x;
    error.clear();
    EXPECT_FALSE(MaterialLibrary::Parse(b, x, error)) << b;
    EXPECT_FALSE(error.empty()) << b;
  }

  AssetDatabase assets(AssetDatabase::DefaultRoot());
  const Material* floor = MaterialLibrary::Find(assets, "Wood_Floor");
  ASSERT_NE(floor, nullptr);
  EXPECT_EQ(floor->texture, "wood");
  EXPECT_EQ(MaterialLibrary::Find(assets, "Wood_Floor"), floor);
  EXPECT_NE(MaterialLibrary::Find(assets, "Default"), nullptr);
  EXPECT_EQ(MaterialLibrary::Find(assets, "Missing_Material", &error), nullptr);
  EXPECT_NE(error.find("Missing_Material"), std::string::npos);
}

TEST(RenderSettings, ReadsTheSceneSectionOrDefaults) {
  RenderSettings s;
  std::string error;
  ASSERT_TRUE(RenderSettings::Parse("", s, error));
  EXPECT_TRUE(s.fog);
  ASSERT_TRUE(RenderSettings::Parse(
      R"({"ambient": [0.1, 0.2, 0.3], "fogColor": [0, 0, 0.1], "fogStart": 3, "fogEnd": 9, "fogDensity": 0.2, "skyColor": [0, 0, 0]})",
      s, error))
      << error;
  EXPECT_EQ(s.ambient, Color(0.1f, 0.2f, 0.3f, 1));
  EXPECT_FLOAT_EQ(s.fogStart, 3);
  EXPECT_FLOAT_EQ(s.fogEnd, 9);
  EXPECT_FLOAT_EQ(s.fogDensity, 0.2f);
  ASSERT_TRUE(RenderSettings::Parse(R"({"fogStart": 10, "fogEnd": 2})", s, error));
  EXPECT_GT(s.fogEnd, s.fogStart) << "an inverted range must not divide by zero or invert the fog";
  EXPECT_FALSE(RenderSettings::Parse(R"({"fogStrat": 3})", s, error));
  EXPECT_NE(error.find("fogStrat"), std::string::npos);
  EXPECT_FALSE(RenderSettings::Parse(R"({"ambient": "dark"})", s, error));
  EXPECT_FALSE(RenderSettings::Parse(R"({"fogEnd": 1e39})", s, error));
  EXPECT_NE(error.find("float range"), std::string::npos) << error;
  EXPECT_FALSE(RenderSettings::Parse(R"({"skyColor": [0, 0, -1e300]})", s, error));
}

TEST(RenderSettings, BrokenRenderSettingsRefuseTheSceneHeadless) {
  RegisterRenderTypes(TypeRegistry::Global());
  World world(WorldOptions{});
  EXPECT_FALSE(world.LoadSceneFromText(R"({"settings": {"render": {"fogStrat": 3}}, "entities": []})", "fog.json"));
  EXPECT_NE(world.LastError().find("fog.json, settings.render"), std::string::npos) << world.LastError();
  EXPECT_NE(world.LastError().find("fogStrat"), std::string::npos) << world.LastError();
}

}  // namespace
