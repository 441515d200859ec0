// Drawing tests on a real GL context (Mesa's software renderer here). Skipped when no
// offscreen context can be made.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <future>
#include <memory>

#include "platform/core/entity.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/render/camera.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/guide_drawer.h"
#include "platform/render/mesh_renderer.h"
#include "gl_context_test.h"
#include "platform/render/offscreen_context.h"
#include "platform/render/render_system.h"
#include "platform/render/render_types.h"

#if __has_include(<stb/stb_image.h>)
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#endif

namespace {

using namespace Platform;

constexpr int kW = 320, kH = 180;

class GlRenderTest : public GlContextTest {
 protected:
  RenderSystem& Load(const std::string& json) {
    WorldOptions options;
    options.device.qualityLevel = 2;
    world_ = std::make_unique<World>(options);
    EXPECT_TRUE(world_->LoadSceneFromText(json, "fixture")) << world_->LastError();
    renderer_ = &world_->GetOrAddSystem<RenderSystem>();
    std::string error;
    EXPECT_TRUE(renderer_->InitializeGl(error)) << error;
    return *renderer_;
  }
  Bitmap Draw() {
    renderer_->RenderFrame(kW, kH);
    Bitmap b;
    EXPECT_TRUE(renderer_->ReadLastFrame(b));
    return b;
  }
  static const uint8_t* At(const Bitmap& b, int x, int y) { return b.Pixel(x, y); }
};

// Black room, no fog, an unlit white emissive ball.
std::string BallScene(Vec3 ball, const std::string& extra = "") {
  return R"({"settings": {"render": {"ambient": [0, 0, 0], "skyColor": [0, 0, 0], "fog": false}},
    "entities": [
    {"id": 1, "name": "Cam", "tag": "MainCamera", "position": [0.3, 1.2, -4], "rotation": [8, 10, 0],
     "components": [{"type": "Camera", "fields": {"fieldOfView": 60}}]},
    {"id": 2, "name": "Ball", "position": [)" +
         std::to_string(ball.x) + "," + std::to_string(ball.y) + "," + std::to_string(ball.z) +
         R"(], "scale": [0.12, 0.12, 0.12],
     "components": [{"type": "MeshRenderer", "fields": {"color": [0, 0, 0], "emission": [1, 1, 1], "mesh": "Sphere"}}]})" +
         extra + "]}";
}

// The ray through the centre of the drawn ball must pass through the ball: the picture and
// ScreenPointToRay agree.
TEST_F(GlRenderTest, PictureMatchesScreenPointToRay) {
  const Vec3 points[] = {{0.3f, 1.0f, 0.0f}, {1.6f, 0.4f, 1.5f}, {-1.2f, 1.9f, 0.5f}};
  for (Vec3 p : points) {
    Load(BallScene(p));
    const Bitmap img = Draw();
    double sx = 0, sy = 0, n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (At(img, x, y)[0] > 128) {
          sx += x + 0.5;
          sy += y + 0.5;
          ++n;
        }
    ASSERT_GT(n, 4) << "ball not drawn";
    const Camera* cam = Camera::Main(*world_);
    const Ray r = cam->ScreenPointToRay({static_cast<float>(sx / n), static_cast<float>(sy / n)}, kW, kH);
    const Vec3 closest = r.origin + r.direction * Dot(p - r.origin, r.direction);
    EXPECT_LT(Distance(closest, p), 0.03f) << "ball at " << p.x << "," << p.y << "," << p.z;
    renderer_->ReleaseGl();
    renderer_ = nullptr;
  }
}

const char* kLitBox = R"({"settings": {"render": {"ambient": [0.2, 0.2, 0.2], "skyColor": [0, 0, 0], "fog": false}},
  "entities": [
  {"id": 1, "name": "Cam", "tag": "MainCamera", "position": [0, 0, -3], "components": [{"type": "Camera"}]},
  {"id": 2, "name": "Sun", "rotation": [0, 0, 0], "components": [{"type": "Light", "fields": {"type": "directional", "intensity": 1}}]},
  {"id": 3, "name": "Wall", "scale": [2.5, 2.5, 0.5], "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box", "texture": "display_locked"}}]}
  ]})";

TEST_F(GlRenderTest, LightingFacesAndTextureChange) {
  Load(kLitBox);
  // The light travels along +Z, onto the face the camera sees.
  Bitmap img = Draw();
  const uint8_t* lit = At(img, kW / 2, kH / 2);
  const int litSum = lit[0] + lit[1] + lit[2];
  // Turned round, it lights only the back face: the camera sees ambient light alone.
  world_->GetScene().FindByName("Sun")->GetTransform().SetEulerAngles({0, 180, 0});
  Bitmap back = Draw();
  const uint8_t* dark = At(back, kW / 2, kH / 2);
  const int darkSum = dark[0] + dark[1] + dark[2];
  EXPECT_GT(darkSum, 30) << "ambient light missing";
  EXPECT_GT(litSum, darkSum + 60) << "directional light does not reach the lit face";
  world_->GetScene().FindByName("Sun")->GetTransform().SetEulerAngles({0, 0, 0});

  // Swapping the main texture changes the picture (the lock's display turns green).
  auto* wall = world_->GetScene().FindByName("Wall")->GetComponent<MeshRenderer>();
  auto greenness = [](const Bitmap& b) {
    long g = 0;
    for (size_t i = 0; i < b.rgba.size(); i += 4) g += b.rgba[i + 1] - b.rgba[i];
    return g;
  };
  const long before = greenness(img);
  ASSERT_TRUE(wall->SetTexture(TextureName{"display_unlocked"}));
  EXPECT_EQ(wall->MainTexture(), "display_unlocked");
  const long after = greenness(Draw());
  EXPECT_GT(after, before + 1000);
  EXPECT_FALSE(wall->SetTexture(TextureName{"no_such_texture"}));
  EXPECT_EQ(wall->MainTexture(), "display_unlocked");
  // GL started again (the renderer keeps no pixels of its own): the texture is built again.
  renderer_->ReleaseGl();
  std::string error;
  ASSERT_TRUE(renderer_->InitializeGl(error)) << error;
  EXPECT_EQ(greenness(Draw()), after);
}

TEST_F(GlRenderTest, FogHidesFarThingsInItsColour) {
  const std::string scene = R"({"settings": {"render": {"ambient": [1, 1, 1], "skyColor": [0, 0, 0],
      "fogColor": [0, 0, 1], "fogStart": 2, "fogEnd": 10}},
    "entities": [
    {"id": 1, "name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "fields": {"farClip": 200}}]},
    {"id": 2, "name": "Near", "position": [-1, 0, 2.5], "components": [{"type": "MeshRenderer", "fields": {"color": [1, 0, 0]}}]},
    {"id": 3, "name": "Far", "position": [6, 0, 40], "scale": [4, 4, 1], "components": [{"type": "MeshRenderer", "fields": {"color": [1, 0, 0]}}]}
    ]})";
  Load(scene);
  const Bitmap img = Draw();
  const Camera* cam = Camera::Main(*world_);
  const Vec3 nearPx = cam->WorldToScreenPoint({-1, 0, 2}, kW, kH);
  const Vec3 farPx = cam->WorldToScreenPoint({6, 0, 39.5f}, kW, kH);
  const uint8_t* n = At(img, static_cast<int>(nearPx.x), static_cast<int>(nearPx.y));
  const uint8_t* f = At(img, static_cast<int>(farPx.x), static_cast<int>(farPx.y));
  EXPECT_GT(n[0], 200);
  EXPECT_LT(n[2], 120);
  EXPECT_LT(f[0], 30) << "far box should be lost in the fog";
  EXPECT_GT(f[2], 200);
}

TEST_F(GlRenderTest, PostProcessOnlyWhilePostEntityIsActive) {
  const std::string scene = R"({"settings": {"render": {"ambient": [1, 1, 1], "fog": false}},
    "entities": [
    {"id": 1, "name": "Cam", "tag": "MainCamera", "position": [0, 0, -1], "components": [{"type": "Camera"}]},
    {"id": 2, "name": "Screen", "scale": [10, 10, 0.1], "components": [{"type": "MeshRenderer", "fields": {"color": [0.5, 0.5, 0.5]}}]},
    {"id": 3, "name": "Post", "components": [{"type": "PostProcess", "fields": {"vignette": 1, "grain": 0, "exposure": 1, "contrast": 1, "saturation": 1, "tint": [1, 1, 1]}}]}
    ]})";
  Load(scene);
  Entity* post = world_->GetScene().FindByName("Post");
  Bitmap on = Draw();
  post->SetActive(false);
  Bitmap off = Draw();
  const int cornerOn = At(on, 2, 2)[1], cornerOff = At(off, 2, 2)[1];
  const int centreOn = At(on, kW / 2, kH / 2)[1], centreOff = At(off, kW / 2, kH / 2)[1];
  EXPECT_LT(cornerOn, cornerOff - 40) << "vignette missing while Post is active";
  EXPECT_NEAR(centreOn, centreOff, 3) << "vignette must leave the centre alone";
  EXPECT_NEAR(cornerOff, centreOff, 3) << "no darkening without Post";
}

// The weapon camera (drawn later, clearing only depth) paints over the main camera's image.
TEST_F(GlRenderTest, SecondCameraDrawsOverTheFirst) {
  const std::string scene = R"({"settings": {"render": {"ambient": [1, 1, 1], "skyColor": [0, 0, 0], "fog": false}},
    "entities": [
    {"id": 1, "name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"id": 2, "name": "Weapon Cam", "position": [100, 0, 0], "components": [{"type": "Camera", "fields": {"depth": 1, "clearDepthOnly": true, "cullingMask": 256}}]},
    {"id": 3, "name": "Wall", "position": [0, 0, 5], "scale": [20, 20, 1], "components": [{"type": "MeshRenderer", "fields": {"color": [1, 0, 0]}}]},
    {"id": 4, "name": "Gun", "layer": 8, "position": [100.3, 0, 1], "scale": [0.3, 0.3, 0.3], "components": [{"type": "MeshRenderer", "fields": {"color": [0, 1, 0]}}]}
    ]})";
  Load(scene);
  Entity* weapon = world_->GetScene().FindByName("Weapon Cam");
  weapon->SetActive(false);
  Bitmap img = Draw();
  const Vec3 gunPx = weapon->GetComponent<Camera>()->WorldToScreenPoint({100.3f, 0, 1}, kW, kH);
  const uint8_t* p = At(img, static_cast<int>(gunPx.x), static_cast<int>(gunPx.y));
  EXPECT_GT(p[0], 200);
  EXPECT_LT(p[1], 50);
  weapon->SetActive(true);
  img = Draw();
  p = At(img, static_cast<int>(gunPx.x), static_cast<int>(gunPx.y));
  EXPECT_LT(p[0], 50) << "the weapon camera's gun should cover the wall";
  EXPECT_GT(p[1], 200);
  const uint8_t* corner = At(img, 3, 3);
  EXPECT_GT(corner[0], 200) << "clearing only depth keeps the main picture";
}

// Each level draws at its own scale, with or without shadows, at its own multisampling, and
// each one's picture differs from the level below it.
TEST_F(GlRenderTest, EveryQualityLevelChangesThePicture) {
  Load(R"({"settings": {"render": {"ambient": [0.1, 0.1, 0.1], "skyColor": [0, 0, 0], "fog": false}},
    "entities": [
    {"id": 1, "name": "Cam", "tag": "MainCamera", "position": [0, 5, -6], "rotation": [40, 0, 0], "components": [{"type": "Camera"}]},
    {"id": 2, "name": "Sun", "rotation": [70, 20, 0], "components": [{"type": "Light", "fields": {"type": "directional", "shadows": true}}]},
    {"id": 3, "name": "Floor", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Plane"}}]},
    {"id": 4, "name": "Post", "position": [0.3, 1, 0.2], "rotation": [0, 33, 0], "scale": [0.6, 2, 0.6], "components": [{"type": "MeshRenderer", "fields": {"color": [1, 0.2, 0.2]}}]},
    {"id": 5, "name": "Rail", "position": [-1, 0.8, 0], "rotation": [0, 20, 0], "scale": [0.04, 0.04, 4], "components": [{"type": "MeshRenderer"}]},
    {"id": 6, "name": "Rail 2", "position": [1.5, 0.5, 0.5], "rotation": [0, -35, 0], "scale": [0.03, 0.03, 4], "components": [{"type": "MeshRenderer"}]}
    ]})");
  Bitmap below;
  for (int level = 0; level < static_cast<int>(Device::QualityLevels().size()); ++level) {
    const QualityLevel& want = Device::QualityLevels()[static_cast<size_t>(level)];
    world_->GetDevice().SetQualityLevel(level, true);
    const Bitmap img = Draw();
    const RenderStats& stats = *renderer_->Stats();
    EXPECT_EQ(stats.sceneWidth, static_cast<int>(std::lround(kW * want.renderScale))) << want.name;
    EXPECT_EQ(img.width, kW) << want.name << ": the picture is always at full size";
    EXPECT_EQ(stats.shadows, want.shadows) << want.name;
    // A driver may give more samples than asked, never fewer; a software rasterizer gives
    // none and holds the shadow map to 1024 (both would live in the process's memory).
    if (stats.softwareLimits) {
      EXPECT_EQ(stats.samples, 0) << want.name;
      EXPECT_EQ(stats.shadowMapSize, want.shadows ? std::min(want.shadowMapSize, 1024) : 0) << want.name;
    } else {
      EXPECT_EQ(stats.samples > 0, want.antiAliasing > 0) << want.name;
      EXPECT_GE(stats.samples, want.antiAliasing) << want.name;
      EXPECT_EQ(stats.shadowMapSize, want.shadows ? want.shadowMapSize : 0) << want.name;
    }
    if (level > 0) {
      int changed = 0;
      for (size_t i = 0; i < img.rgba.size(); ++i) changed += std::abs(img.rgba[i] - below.rgba[i]) > 6;
      EXPECT_GT(changed, 40) << want.name << " looks like the level below it";
    }
    below = img;
  }
  world_->GetDevice().SetQualityLevel(2, true);
}

// The levels that light per vertex refine the wall so a lamp's pool on it keeps its shape:
// the picture stays close to the one lit per pixel. A wall of two triangles lit at its four
// corners would be dark all over.
TEST_F(GlRenderTest, LightPerVertexKeepsALampsPoolOnAWall) {
  Load(R"({"settings": {"render": {"ambient": [0.02, 0.02, 0.02], "skyColor": [0, 0, 0], "fog": false}},
    "entities": [
    {"id": 1, "name": "Cam", "tag": "MainCamera", "position": [0, 1.5, -3], "components": [{"type": "Camera", "fields": {"fieldOfView": 70}}]},
    {"id": 2, "name": "Lamp", "position": [0.4, 1.8, 0.6], "components": [{"type": "Light", "fields": {"type": "point", "range": 4, "intensity": 1.5}}]},
    {"id": 3, "name": "Wall", "position": [0, 1.5, 1], "scale": [8, 5, 0.2], "components": [{"type": "MeshRenderer"}]}
    ]})");
  // The first full-size level lit each way (no shadow light here, so shadows do not matter).
  const auto levelLit = [](bool perPixel) {
    for (int i = 0; i < static_cast<int>(Device::QualityLevels().size()); ++i) {
      const QualityLevel& l = Device::QualityLevels()[static_cast<size_t>(i)];
      if (l.pixelLighting == perPixel && l.renderScale == 1.0f) return i;
    }
    return -1;
  };
  const int vertexLevel = levelLit(false), pixelLevel = levelLit(true);
  ASSERT_GE(vertexLevel, 0);
  ASSERT_GE(pixelLevel, 0);
  world_->GetDevice().SetQualityLevel(pixelLevel, true);
  const Bitmap perPixel = Draw();
  world_->GetDevice().SetQualityLevel(vertexLevel, true);
  const Bitmap perVertex = Draw();
  EXPECT_GT(renderer_->Stats()->triangles, 12) << "the wall was not refined";
  // The wall fills the picture: compare it all (multisampling only touches edges, and there
  // are none here).
  double diff = 0;
  int brightest = 0, brightestPerPixel = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      diff += std::abs(At(perVertex, x, y)[0] - At(perPixel, x, y)[0]);
      brightest = std::max(brightest, static_cast<int>(At(perVertex, x, y)[0]));
      brightestPerPixel = std::max(brightestPerPixel, static_cast<int>(At(perPixel, x, y)[0]));
    }
  EXPECT_GT(brightestPerPixel, 150) << "the lamp does not light the wall";
  EXPECT_LT(diff / (kW * kH), 3.0) << "lit per vertex, the wall looks unlike the one lit per pixel";
  EXPECT_NEAR(brightest, brightestPerPixel, 12) << "the pool of light lost its peak";
  world_->GetDevice().SetQualityLevel(2, true);
}

// The start-up probe's stand-in room is drawn whatever scene is loaded (here one with nothing
// in it), lit, shadowed and textured at the device's level, so its cost follows the level.
TEST_F(GlRenderTest, TheProbeFrameDrawsARoomAtTheDevicesLevel) {
  Load(R"({"entities": []})");
  for (int level : {0, 3}) {
    const QualityLevel& want = Device::QualityLevels()[static_cast<size_t>(level)];
    world_->GetDevice().SetQualityLevel(level, true);
    renderer_->RenderProbeFrame();
    Bitmap img;
    ASSERT_TRUE(renderer_->ReadLastFrame(img));
    const RenderStats& stats = *renderer_->Stats();
    EXPECT_GE(stats.drawCalls, 10) << want.name;
    EXPECT_EQ(stats.shadows, want.shadows) << want.name;
    EXPECT_EQ(stats.sceneWidth, static_cast<int>(std::lround(img.width * want.renderScale))) << want.name;
    int lo = 255, hi = 0;
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
      lo = std::min(lo, static_cast<int>(img.rgba[i]));
      hi = std::max(hi, static_cast<int>(img.rgba[i]));
    }
    EXPECT_GT(hi - lo, 40) << want.name << ": the room is not lit";
  }
  world_->GetDevice().SetQualityLevel(2, true);
}

// A sun straight overhead, a floor and a roof over part of it, seen from above at 45 degrees.
std::string UnderARoof(const std::string& extra = "") {
  return R"({"settings": {"render": {"ambient": [0.05, 0.05, 0.05], "skyColor": [0, 0, 0], "fog": false}},
    "entities": [
    {"id": 1, "name": "Cam", "tag": "MainCamera", "position": [0, 6, -6], "rotation": [45, 0, 0], "components": [{"type": "Camera"}]},
    {"id": 2, "name": "Sun", "rotation": [90, 0, 0], "components": [{"type": "Light", "fields": {"type": "directional", "shadows": true}}]},
    {"id": 3, "name": "Floor", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Plane"}}]},
    {"id": 4, "name": "Roof", "position": [0, 1.5, 0], "scale": [1.5, 0.1, 1.5], "components": [{"type": "MeshRenderer"}]})" +
         extra + "]}";
}

TEST_F(GlRenderTest, ShadowsDarkenWhatIsBehindACaster) {
  Load(UnderARoof());
  world_->GetDevice().SetQualityLevel(3, true);
  Bitmap img = Draw();
  const Camera* cam = Camera::Main(*world_);
  const Vec3 under = cam->WorldToScreenPoint({0, 0, -0.2f}, kW, kH);
  const Vec3 open = cam->WorldToScreenPoint({2.5f, 0, -0.2f}, kW, kH);
  const int shaded = At(img, static_cast<int>(under.x), static_cast<int>(under.y))[1];
  const int sunny = At(img, static_cast<int>(open.x), static_cast<int>(open.y))[1];
  EXPECT_LT(shaded, sunny - 80) << "no shadow under the roof";
  // The shadow follows its caster (the shadow map is kept only while nothing moves).
  Draw();
  world_->GetScene().FindByName("Roof")->GetTransform().SetPosition({2.5f, 1.5f, 0});
  img = Draw();
  EXPECT_GT(At(img, static_cast<int>(under.x), static_cast<int>(under.y))[1], sunny - 20) << "stale shadow";
  EXPECT_LT(At(img, static_cast<int>(open.x), static_cast<int>(open.y))[1], sunny - 80) << "moved shadow missing";
  world_->GetScene().FindByName("Roof")->GetTransform().SetPosition({0, 1.5f, 0});
  img = Draw();
  world_->GetDevice().SetQualityLevel(2, true);
  img = Draw();
  const int unshaded = At(img, static_cast<int>(under.x), static_cast<int>(under.y))[1];
  EXPECT_GT(unshaded, sunny - 20) << "shadows must be off on the lower levels";
}

// A crate under a still roof is drawn without the sun at all, and gets it back once the roof
// has moved off: what the still casters hide is read again whenever their map is redrawn.
TEST_F(GlRenderTest, WhatStillCastersHideGoesWithoutTheSunUntilTheyMove) {
  Load(UnderARoof(R"(,{"id": 5, "name": "Crate", "position": [0, 0.3, 0], "scale": [0.4, 0.4, 0.4], "components": [{"type": "MeshRenderer"}]})"));
  world_->GetDevice().SetQualityLevel(3, true);
  Bitmap img = Draw();
  const Vec3 top = Camera::Main(*world_)->WorldToScreenPoint({0, 0.5f, 0}, kW, kH);
  const int x = static_cast<int>(top.x), y = static_cast<int>(top.y);
  const int shaded = At(img, x, y)[1];
  EXPECT_EQ(renderer_->Stats()->unlitByShadowLight, 1) << "only the crate lies wholly under the roof";
  for (int i = 0; i < 3; ++i) img = Draw();
  EXPECT_EQ(At(img, x, y)[1], shaded) << "the same picture while nothing moves";
  world_->GetScene().FindByName("Roof")->GetTransform().SetPosition({2.5f, 1.5f, 0});
  img = Draw();
  EXPECT_EQ(renderer_->Stats()->unlitByShadowLight, 0);
  EXPECT_GT(At(img, x, y)[1], shaded + 80) << "the crate stayed dark after the roof moved off";
  world_->GetDevice().SetQualityLevel(2, true);
}

// At every level with shadows: the moving casters are drawn over the cached map and taken out
// again when they move on.
TEST_F(GlRenderTest, AMovingCasterKeepsTheStillShadowsCached) {
  for (int level = 0; level < static_cast<int>(Device::QualityLevels().size()); ++level) {
    if (!Device::QualityLevels()[static_cast<size_t>(level)].shadows) continue;
    SCOPED_TRACE(Device::QualityLevels()[static_cast<size_t>(level)].name);
    if (renderer_) renderer_->ReleaseGl();
    Load(R"({"settings": {"render": {"ambient": [0.05, 0.05, 0.05], "skyColor": [0, 0, 0], "fog": false}},
    "entities": [
    {"id": 1, "name": "Cam", "tag": "MainCamera", "position": [0, 6, -6], "rotation": [45, 0, 0], "components": [{"type": "Camera"}]},
    {"id": 2, "name": "Sun", "rotation": [90, 0, 0], "components": [{"type": "Light", "fields": {"type": "directional", "shadows": true}}]},
    {"id": 3, "name": "Floor", "scale": [2, 1, 2], "components": [{"type": "MeshRenderer", "fields": {"mesh": "Plane"}}]},
    {"id": 4, "name": "Roof", "position": [-2.5, 1.5, 0], "scale": [1.5, 0.1, 1.5], "components": [{"type": "MeshRenderer"}]},
    {"id": 5, "name": "Bat", "position": [0, 1.5, 0], "scale": [1.0, 0.1, 1.0], "components": [{"type": "MeshRenderer"}]},
    {"id": 6, "name": "Far", "position": [9, 0.5, 7], "scale": [0.3, 0.3, 0.3], "components": [{"type": "MeshRenderer"}]},
    {"id": 7, "name": "Behind", "position": [0, 1.5, -12], "scale": [0.3, 0.3, 0.3], "components": [{"type": "MeshRenderer"}]}
    ]})");
    world_->GetDevice().SetQualityLevel(level, true);
    const Camera* cam = Camera::Main(*world_);
    const auto green = [&](const Bitmap& img, Vec3 p) {
      const Vec3 s = cam->WorldToScreenPoint(p, kW, kH);
      return At(img, static_cast<int>(s.x), static_cast<int>(s.y))[1];
    };
    Draw();
    const int redrawsAtRest = renderer_->Stats()->shadowRedraws;
    Entity* bat = world_->GetScene().FindByName("Bat");
    Entity* far = world_->GetScene().FindByName("Far");
    Entity* behind = world_->GetScene().FindByName("Behind");
    Bitmap img;
    float x = 0;
    for (int i = 0; i < 40; ++i) {
      x = 0.05f * static_cast<float>(i);
      bat->GetTransform().SetPosition({x, 1.5f, 0});
      far->GetTransform().SetPosition({9 + 0.01f * static_cast<float>(i), 0.5f, 7});
      behind->GetTransform().SetPosition({0.01f * static_cast<float>(i), 1.5f, -12});
      img = Draw();
      // Just loaded is not moving: the two movers alone are drawn over the map, from the start;
      // the one behind the camera is not drawn at all, its shadow being out of sight too.
      if (i == 2) {
        EXPECT_EQ(renderer_->Stats()->shadowCasters, 2);
      }
    }
    // Two movers far apart keep two small patches, not the stretch of map between them.
    const int mapTexels = renderer_->Stats()->shadowMapSize * renderer_->Stats()->shadowMapSize;
    EXPECT_GT(renderer_->Stats()->shadowPatchTexels, 0);
    EXPECT_LT(renderer_->Stats()->shadowPatchTexels, mapTexels / 16);
    const int sunny = green(img, {-0.8f, 0, -1.2f});
    EXPECT_LT(green(img, {-2.5f, 0, -0.2f}), sunny - 80) << "still caster's shadow lost";
    EXPECT_LT(green(img, {x, 0, -0.2f}), sunny - 80) << "moving caster's shadow missing";
    EXPECT_GT(green(img, {0, 0, -0.2f}), sunny - 20) << "moving caster's shadow left behind";
    // Once when the bat left the still map; not again while it kept moving.
    EXPECT_EQ(renderer_->Stats()->shadowRedraws, redrawsAtRest + 1);
    // A jump far across the map in one frame leaves nothing behind either.
    bat->GetTransform().SetPosition({-x, 1.5f, 2.0f});
    far->GetTransform().SetPosition({9, 0.5f, 7});
    behind->GetTransform().SetPosition({0, 1.5f, -12});
    img = Draw();
    EXPECT_GT(green(img, {x, 0, -0.2f}), sunny - 20) << "shadow left behind after a jump";
    EXPECT_LT(green(img, {-x, 0, 1.8f}), sunny - 80) << "shadow missing after a jump";
    // Still again: after a while it joins the cached map, and its shadow stays where it is.
    for (int i = 0; i < 40; ++i) img = Draw();
    EXPECT_EQ(renderer_->Stats()->shadowRedraws, redrawsAtRest + 2);
    EXPECT_LT(green(img, {-x, 0, 1.8f}), sunny - 80) << "settled caster's shadow missing";
    EXPECT_LT(green(img, {-2.5f, 0, -0.2f}), sunny - 80);
  }
}

// Looking round on the spot keeps the moon's map: its box moves only once the view has gone
// well away from its centre, and the shadows stay right after it has.
TEST_F(GlRenderTest, LookingRoundKeepsTheShadowMap) {
  Load(R"({"settings": {"render": {"ambient": [0.05, 0.05, 0.05], "skyColor": [0, 0, 0], "fog": false}},
    "entities": [
    {"id": 1, "name": "Cam", "tag": "MainCamera", "position": [0, 6, -6], "rotation": [45, 0, 0], "components": [{"type": "Camera"}]},
    {"id": 2, "name": "Sun", "rotation": [90, 0, 0], "components": [{"type": "Light", "fields": {"type": "directional", "shadows": true}}]},
    {"id": 3, "name": "Floor", "scale": [4, 1, 4], "components": [{"type": "MeshRenderer", "fields": {"mesh": "Plane"}}]},
    {"id": 4, "name": "Roof", "position": [0, 1.5, 0], "scale": [1.5, 0.1, 1.5], "components": [{"type": "MeshRenderer"}]}
    ]})");
  world_->GetDevice().SetQualityLevel(3, true);
  Entity* cam = world_->GetScene().FindByName("Cam");
  Draw();
  const int atRest = renderer_->Stats()->shadowRedraws;
  for (int i = 0; i < 40; ++i) {
    cam->GetTransform().SetEulerAngles({45, 20.0f * std::sin(static_cast<float>(i) * 0.5f), 0});
    Draw();
  }
  EXPECT_EQ(renderer_->Stats()->shadowRedraws, atRest) << "turning the head redrew the map";
  // Walked far off: the box follows, and the roof still shades the floor under it.
  cam->GetTransform().SetPosition({0, 6, -16});
  cam->GetTransform().SetEulerAngles({30, 0, 0});
  Bitmap img = Draw();
  EXPECT_EQ(renderer_->Stats()->shadowRedraws, atRest + 1);
  const Camera* c = Camera::Main(*world_);
  const Vec3 under = c->WorldToScreenPoint({0, 0, -0.2f}, kW, kH);
  const Vec3 open = c->WorldToScreenPoint({2.5f, 0, -0.2f}, kW, kH);
  EXPECT_LT(At(img, static_cast<int>(under.x), static_cast<int>(under.y))[1],
            At(img, static_cast<int>(open.x), static_cast<int>(open.y))[1] - 60);
}

struct GuideScript : Script {
  int calls = 0;
  void OnDrawGuides(GuideDrawer& g) override {
    ++calls;
    g.Line({0, 0, 2}, {0.5f, 0, 2}, Color::Green());
  }
};
struct PlainScript : Script {
  void Update() override {}
};

TEST_F(GlRenderTest, GuideViewDrawsOnlyLiveScriptsThatAsk) {
  Load(R"({"settings": {"render": {"ambient": [0, 0, 0], "skyColor": [0, 0, 0], "fog": false}},
    "entities": [{"id": 1, "name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]},
                 {"id": 2, "name": "A"}, {"id": 3, "name": "B"}, {"id": 4, "name": "C"}]})");
  Scene& scene = world_->GetScene();
  auto* a = scene.FindByName("A")->AddComponent<GuideScript>();
  auto* off = scene.FindByName("B")->AddComponent<GuideScript>();
  scene.FindByName("C")->AddComponent<PlainScript>();
  scene.FindByName("B")->SetActive(false);
  const auto greenPixels = [](const Bitmap& b) {
    int n = 0;
    for (size_t i = 0; i < b.rgba.size(); i += 4) n += b.rgba[i + 1] > 150 && b.rgba[i] < 80;
    return n;
  };
  EXPECT_EQ(greenPixels(Draw()), 0);
  EXPECT_EQ(a->calls, 0) << "guides are drawn only while the guide view is on";
  renderer_->SetGuidesVisible(true);
  EXPECT_GT(greenPixels(Draw()), 10);
  EXPECT_EQ(a->calls, 1);
  EXPECT_EQ(off->calls, 0);
}

TEST_F(GlRenderTest, ScreenshotIsAPngOfTheLastFrame) {
  Load(kLitBox);
  Draw();
  const std::string path = (std::filesystem::temp_directory_path() / ("hx_shot_" + std::to_string(getpid()) + ".png")).string();
  std::string error;
  ASSERT_TRUE(renderer_->WriteScreenshot(path, error)) << error;
#ifdef STB_IMAGE_IMPLEMENTATION
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(w, kW);
  EXPECT_EQ(h, kH);
  Bitmap frame;
  ASSERT_TRUE(renderer_->ReadLastFrame(frame));
  // The file's first row is the frame's top row.
  for (int x = 0; x < kW; x += 37)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(data[x * 4 + c], frame.Pixel(x, kH - 1)[c]);
  stbi_image_free(data);
#endif
  std::filesystem::remove(path);
  EXPECT_FALSE(renderer_->WriteScreenshot("/nonexistent_dir/x.png", error));
}


struct OneTexture : UiTextureSource {
  Bitmap bitmap, coverage;
  const Bitmap* FindUiTexture(const std::string& name) const override {
    return name == "swatch" ? &bitmap : name == "coverage" ? &coverage : nullptr;
  }
};

void AddQuad(UiDrawList& list, float x0, float y0, float x1, float y1, const std::string& texture, Color c) {
  const uint32_t base = static_cast<uint32_t>(list.vertices.size());
  list.vertices.push_back({{x0, y0}, {0, 0}, c});
  list.vertices.push_back({{x1, y0}, {1, 0}, c});
  list.vertices.push_back({{x1, y1}, {1, 1}, c});
  list.vertices.push_back({{x0, y1}, {0, 1}, c});
  const uint32_t first = static_cast<uint32_t>(list.indices.size());
  list.indices.insert(list.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  list.batches.push_back({texture, first, 6});
}

// A plain opaque rectangle over the whole image (a cut scene's black) leaves the 3D passes
// out after the first frame under it (which builds what the scene needs while unseen);
// anything less than that does not.
TEST_F(GlRenderTest, AnOpaqueUiCoverOverEverythingLeavesTheSceneOut) {
  Load(kLitBox);
  OneTexture tex;
  tex.bitmap.Resize(2, 2);
  const float w = kW, h = kH;
  struct Case {
    const char* name;
    float x0, y0, x1, y1;
    const char* texture;
    float alpha;
    bool turned, hides;
  };
  const Case cases[] = {
      {"opaque, the whole image", 0, 0, w, h, "", 1, false, true},
      {"opaque, past the edges", -10, -10, w + 10, h + 10, "", 1, false, true},
      {"nearly opaque", 0, 0, w, h, "", 0.9f, false, false},
      {"a pixel short", 0, 0, w - 1, h, "", 1, false, false},
      {"textured (its alpha may show through)", 0, 0, w, h, "swatch", 1, false, false},
      {"turned, its corners out past the image", -200, -200, w + 200, h + 200, "", 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Draw();  // uncovered
    UiDrawList list;
    AddQuad(list, 20, 20, 40, 40, "", Color(1, 1, 1, 1));  // a button under it
    AddQuad(list, c.x0, c.y0, c.x1, c.y1, c.texture, Color(0, 0, 0, c.alpha));
    if (c.turned) {
      // A diamond: the corners at the middles of the rectangle's sides.
      const size_t v = list.vertices.size() - 4;
      const float mx = (c.x0 + c.x1) / 2, my = (c.y0 + c.y1) / 2;
      list.vertices[v].position = {mx, c.y0};
      list.vertices[v + 1].position = {c.x1, my};
      list.vertices[v + 2].position = {mx, c.y1};
      list.vertices[v + 3].position = {c.x0, my};
    }
    renderer_->DrawUi(list, tex);
    Bitmap img = Draw();
    EXPECT_FALSE(renderer_->Stats()->sceneHiddenByUi) << "the first frame under it";
    renderer_->DrawUi(list, tex);
    img = Draw();
    EXPECT_EQ(renderer_->Stats()->sceneHiddenByUi, c.hides);
    if (c.hides) {
      EXPECT_EQ(renderer_->Stats()->drawCalls, 2) << "only the UI is drawn";
      EXPECT_LT(At(img, kW / 2, kH / 2)[0], 5);
    } else {
      EXPECT_GT(renderer_->Stats()->drawCalls, 2);
    }
  }
}

// UI on top of the 3D image, in pixels from the bottom-left, with its textures re-uploaded
// when their version changes.
TEST_F(GlRenderTest, UiDrawListGoesOverTheScene) {
  Load(kLitBox);
  OneTexture tex;
  tex.bitmap.Resize(2, 2);
  for (int i = 0; i < 4; ++i) {
    uint8_t* p = &tex.bitmap.rgba[static_cast<size_t>(i) * 4];
    p[0] = 255; p[1] = 0; p[2] = 0; p[3] = 255;
  }
  UiDrawList list;
  AddQuad(list, 0, 0, 40, 20, "", Color(0, 0, 1, 1));         // plain, bottom-left
  AddQuad(list, kW - 40, kH - 20, kW, kH, "swatch", Color::White());  // textured, top-right
  renderer_->DrawUi(list, tex);
  Bitmap img = Draw();
  EXPECT_GT(At(img, 5, 5)[2], 240);
  EXPECT_LT(At(img, 5, 5)[0], 20);
  EXPECT_GT(At(img, kW - 5, kH - 5)[0], 240);
  EXPECT_LT(At(img, kW / 2, 5)[2], 200) << "the quad must stay in its rectangle";

  for (int i = 0; i < 4; ++i) {
    uint8_t* p = &tex.bitmap.rgba[static_cast<size_t>(i) * 4];
    p[0] = 0; p[1] = 255;
  }
  ++tex.bitmap.version;
  renderer_->DrawUi(list, tex);
  img = Draw();
  EXPECT_GT(At(img, kW - 5, kH - 5)[1], 240) << "changed bitmap not re-uploaded";
  // The list is for one frame only.
  img = Draw();
  EXPECT_LT(At(img, 5, 5)[2], 200);

  // A coverage map (the font atlas) draws its quad's colour where covered, nothing elsewhere.
  tex.coverage.channels = 1;
  tex.coverage.Resize(8, 1);
  for (int x = 0; x < 4; ++x) *tex.coverage.Pixel(x, 0) = 255;
  const Bitmap bare = Draw();
  UiDrawList text;
  AddQuad(text, 0, 0, 80, 40, "coverage", Color(1, 1, 0, 1));
  renderer_->DrawUi(text, tex);
  img = Draw();
  const uint8_t* covered = At(img, 10, 20);
  EXPECT_GT(covered[0], 240);
  EXPECT_GT(covered[1], 240);
  EXPECT_LT(covered[2], 20);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(At(img, 70, 20)[c], At(bare, 70, 20)[c], 2) << "uncovered part drawn";
}

TEST_F(GlRenderTest, ParticleBillboardsFaceTheCamera) {
  GlRenderer gl;
  std::string error;
  ASSERT_TRUE(gl.Initialize(error)) << error;
  FrameInput f;
  f.width = kW;
  f.height = kH;
  f.quality = Device::QualityLevels()[2];
  f.settings.skyColor = Color::Black();
  CameraItem cam;
  cam.projection = Mat4::Perspective(60, static_cast<float>(kW) / kH, 0.1f, 50);
  cam.main = true;
  f.cameras.push_back(cam);
  f.billboards.push_back({{0, 0, 4}, 1.0f, Color(1, 1, 0, 1)});
  gl.Draw(f);
  Bitmap img;
  ASSERT_TRUE(gl.ReadOutput(img));
  const uint8_t* c = At(img, kW / 2, kH / 2);
  EXPECT_GT(c[0], 200);
  EXPECT_GT(c[1], 200);
  EXPECT_LT(c[2], 30);
  // Round and soft: the quad's corner is not drawn.
  const float half = 0.5f / (4 * std::tan(30 * kDeg2Rad)) * kH / 2;
  const uint8_t* corner = At(img, static_cast<int>(kW / 2 + half * 0.95f), static_cast<int>(kH / 2 + half * 0.95f));
  EXPECT_LT(corner[0], 30);
}

// On the render thread a frame draws what was gathered, even when the UI's list and bitmap
// and the wall's texture change, and the wall goes, before the thread gets to it.
TEST_F(GlRenderTest, AFrameInFlightDrawsWhatWasGathered) {
  Load(kLitBox);
  world_->GetDevice().SetScreenSize(kW, kH);
  OneTexture tex;
  const auto paint = [&](uint8_t r, uint8_t g, uint8_t b) {
    tex.bitmap.Resize(2, 2);
    for (size_t i = 0; i < 4; ++i) {
      uint8_t* p = &tex.bitmap.rgba[i * 4];
      p[0] = r; p[1] = g; p[2] = b; p[3] = 255;
    }
  };
  paint(255, 0, 0);
  UiDrawList list;
  AddQuad(list, kW - 40, kH - 20, kW, kH, "swatch", Color::White());
  renderer_->DrawUi(list, tex);
  const Bitmap expected = Draw();

  // The thread starts drawing only once everything below has changed.
  std::promise<void> go;
  std::shared_future<void> changed = go.get_future().share();
  int swaps = 0;
  context_->ReleaseCurrent();
  renderer_->StartRenderThread([&] { context_->MakeCurrent(); changed.wait(); }, [&] { context_->ReleaseCurrent(); },
                               [&] { ++swaps; });
  renderer_->DrawUi(list, tex);
  renderer_->CaptureNextFrame();
  renderer_->Render();
  list.Clear();
  AddQuad(list, 0, 0, kW, kH, "", Color(0, 1, 0, 1));
  paint(0, 0, 255);
  Entity* wall = world_->GetScene().FindByName("Wall");
  EXPECT_TRUE(wall->GetComponent<MeshRenderer>()->SetTexture(TextureName{"brick"}));
  world_->GetScene().Destroy(wall);
  world_->Step(1.0f / 60);
  EXPECT_EQ(world_->GetScene().FindByName("Wall"), nullptr);
  go.set_value();

  Bitmap got;
  EXPECT_TRUE(renderer_->ReadLastFrame(got));
  EXPECT_EQ(got.width, kW);
  EXPECT_TRUE(got.rgba == expected.rgba) << "the frame in flight must show the scene and UI as gathered";
  EXPECT_EQ(swaps, 0) << "a frame not for the window is not swapped";

  // Stopped, the context is free again here, and the next frame has no wall.
  renderer_->StopRenderThread();
  ASSERT_TRUE(context_->MakeCurrent());
  const Bitmap now = Draw();
  EXPECT_LT(At(now, kW / 2, kH / 2)[0], At(expected, kW / 2, kH / 2)[0] - 40);
}

// In a windowed world, F3 toggles the guide view at the render step.
TEST_F(GlRenderTest, F3TogglesTheGuideViewInWindowedRuns) {
  WorldOptions options;
  options.headless = false;
  world_ = std::make_unique<World>(options);
  ASSERT_TRUE(world_->LoadSceneFromText(R"({"entities": [{"id": 1, "name": "Cam", "tag": "MainCamera",
      "components": [{"type": "Camera"}]}]})", "windowed")) << world_->LastError();
  auto& input = world_->GetOrAddSystem<InputSystem>();
  renderer_ = &world_->GetOrAddSystem<RenderSystem>();
  std::string error;
  ASSERT_TRUE(renderer_->InitializeGl(error)) << error;
  world_->GetDevice().SetScreenSize(kW, kH);
  auto press = [&](Key k) {
    InputFrame f;
    f.down.set(static_cast<size_t>(k));
    input.QueueFrame(f);
    world_->Step(1.0f / 60);
    InputFrame release;
    release.up.set(static_cast<size_t>(k));
    input.QueueFrame(release);
    world_->Step(1.0f / 60);
  };
  EXPECT_FALSE(renderer_->GuidesVisible());
  press(Key::F2);
  EXPECT_FALSE(renderer_->GuidesVisible());
  press(Key::F3);
  EXPECT_TRUE(renderer_->GuidesVisible());
  world_->Step(1.0f / 60);
  EXPECT_TRUE(renderer_->GuidesVisible()) << "a held or idle key must not toggle again";
  press(Key::F3);
  EXPECT_FALSE(renderer_->GuidesVisible());
}

}  // namespace
