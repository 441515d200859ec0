// The display brightness (gamma) on a real GL context (Mesa's software renderer here).
// Skipped when no offscreen context can be made.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/core/entity.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "gl_context_test.h"
#include "platform/render/offscreen_context.h"
#include "platform/render/render_system.h"
#include "platform/render/render_types.h"

namespace {

using namespace Platform;

constexpr int kW = 160, kH = 90;

// Lit by ambient light alone: a wall of linear grey 0.2 fills the view. `post` adds an
// active post-process that changes nothing by itself.
std::string Wall(bool post) {
  std::string s = R"({"settings": {"render": {"ambient": [1, 1, 1], "fog": false}},
    "entities": [
    {"id": 1, "name": "Cam", "tag": "MainCamera", "position": [0, 0, -1], "components": [{"type": "Camera"}]},
    {"id": 2, "name": "Wall", "scale": [10, 10, 0.1], "components": [{"type": "MeshRenderer", "fields": {"color": [0.2, 0.2, 0.2]}}]})";
  if (post)
    s += R"(, {"id": 3, "name": "Post", "components": [{"type": "PostProcess", "fields": {"vignette": 0, "grain": 0,
         "exposure": 1, "contrast": 1, "saturation": 1, "tint": [1, 1, 1]}}]})";
  return s + "]}";
}

class DisplayGammaTest : public GlContextTest {
 protected:
  void Load(const std::string& json) {
    if (renderer_) renderer_->ReleaseGl();
    world_ = std::make_unique<World>(WorldOptions{});
    ASSERT_TRUE(world_->LoadSceneFromText(json, "gamma")) << world_->LastError();
    renderer_ = &world_->GetOrAddSystem<RenderSystem>();
    std::string error;
    ASSERT_TRUE(renderer_->InitializeGl(error)) << error;
  }
  // The green of the middle pixel.
  int Middle() {
    renderer_->RenderFrame(kW, kH);
    Bitmap b;
    EXPECT_TRUE(renderer_->ReadLastFrame(b));
    return b.Pixel(kW / 2, kH / 2)[1];
  }
};

// Above 1 brightens the shadows' end of the curve, below 1 darkens it, with or without
// post-processing; 1 is the picture as it always was. The curve is in the scene's shaders:
// at full size no pass runs after the scene, whatever the brightness.
TEST_F(DisplayGammaTest, GammaRaisesTheDisplayCurve) {
  for (bool post : {false, true}) {
    SCOPED_TRACE(post ? "with post-processing" : "without post-processing");
    Load(Wall(post));
    const int plain = Middle();
    EXPECT_FALSE(renderer_->Stats()->composite);
    for (float gamma : {1.5f, 0.7f, 2.0f}) {
      SCOPED_TRACE(gamma);
      renderer_->SetGamma(gamma);
      EXPECT_EQ(renderer_->Gather(kW, kH).gamma, gamma);
      const double want = 255.0 * std::pow(0.2, 1.0 / (2.2 * gamma));
      EXPECT_NEAR(Middle(), want, 4);
      EXPECT_FALSE(renderer_->Stats()->composite);
    }
    renderer_->SetGamma(1);
    EXPECT_EQ(Middle(), plain);
    EXPECT_NEAR(plain, 255.0 * std::pow(0.2, 1 / 2.2), 4);
  }
}

// No GL needed: a headless world holds the system.
TEST(DisplayGamma, GammaIsHeldInItsRange) {
  RegisterRenderTypes(TypeRegistry::Global());
  World world{WorldOptions{}};
  RenderSystem& render = world.GetOrAddSystem<RenderSystem>();
  EXPECT_FLOAT_EQ(render.Gamma(), 1.0f);
  struct Case {
    float set, want;
  };
  for (Case c : {Case{0.1f, 0.5f}, Case{5, 2}, Case{NAN, 1}, Case{1.25f, 1.25f}}) {
    render.SetGamma(c.set);
    EXPECT_FLOAT_EQ(render.Gamma(), c.want) << c.set;
  }
}

}  // namespace
