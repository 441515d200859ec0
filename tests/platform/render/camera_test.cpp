#include <gtest/gtest.h>

#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/render_types.h"

namespace {

using namespace Platform;

struct CameraTest : ::testing::Test {
  void SetUp() override { RegisterRenderTypes(TypeRegistry::Global()); }
};

void ExpectNear(Vec3 a, Vec3 b, float eps, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

// A 90-degree camera at (1, 2, 3) looking along +Z on a 200x100 screen: the screen's edges
// are at 45 degrees up and down and atan(2) left and right.
TEST_F(CameraTest, ScreenPointToRayOfAKnownCamera) {
  World world;
  ASSERT_TRUE(world.LoadSceneFromText(R"({"entities": [
    {"id": 1, "name": "Cam", "tag": "MainCamera", "position": [1, 2, 3],
     "components": [{"type": "Camera", "fields": {"fieldOfView": 90, "nearClip": 0.5, "farClip": 50}}]}]})",
                                      "camera"))
      << world.LastError();
  Camera* cam = Camera::Main(world);
  ASSERT_NE(cam, nullptr);
  struct Case {
    Vec2 pixel;
    Vec3 direction;
  };
  const float s2 = std::sqrt(2.0f) / 2, s6 = 1 / std::sqrt(6.0f);
  const Case cases[] = {
      {{100, 50}, {0, 0, 1}},            // centre
      {{100, 100}, {0, s2, s2}},         // top edge: 45 degrees up
      {{100, 0}, {0, -s2, s2}},          // bottom edge
      {{200, 50}, Vec3{2, 0, 1}.Normalized()},   // right edge, aspect 2
      {{0, 100}, {-2 * s6, s6, s6}},     // top-left corner
  };
  for (const auto& c : cases) {
    const Ray r = cam->ScreenPointToRay(c.pixel, 200, 100);
    const std::string label = "pixel " + std::to_string(c.pixel.x) + "," + std::to_string(c.pixel.y);
    ExpectNear(r.direction, c.direction, 1e-5f, label);
    // Starts on the near plane.
    EXPECT_NEAR(Dot(r.origin - Vec3{1, 2, 3}, Vec3{0, 0, 1}), 0.5f, 1e-5f) << label;
  }
}

// Rotated camera: every ray must pass through the world point that projects to its pixel,
// using the same view and projection matrices the renderer draws with.
TEST_F(CameraTest, RayAndProjectionAgreeForARotatedCamera) {
  World world;
  ASSERT_TRUE(world.LoadSceneFromText(R"({"entities": [
    {"id": 1, "name": "Cam", "tag": "MainCamera", "position": [-2, 1.5, 4], "rotation": [20, 135, 5],
     "components": [{"type": "Camera", "fields": {"fieldOfView": 55}}]}]})",
                                      "camera"))
      << world.LastError();
  Camera* cam = Camera::Main(world);
  ASSERT_NE(cam, nullptr);
  const Vec3 points[] = {{0, 0, 0}, {-3, 1, 1}, {1, 0.2, 1}, {-1, 3, -1}};
  for (Vec3 p : points) {
    const Vec3 screen = cam->WorldToScreenPoint(p, 1280, 720);
    ASSERT_GT(screen.z, 0) << "point behind the camera";
    const Ray r = cam->ScreenPointToRay({screen.x, screen.y}, 1280, 720);
    // Closest distance between the ray and the point.
    const Vec3 toP = p - r.origin;
    const Vec3 closest = r.origin + r.direction * Dot(toP, r.direction);
    EXPECT_LT(Distance(closest, p), 1e-3f) << p.x << "," << p.y << "," << p.z;
  }
}

TEST_F(CameraTest, MainCameraIsTheLiveOneTaggedMainCamera) {
  World world;
  ASSERT_TRUE(world.LoadSceneFromText(R"({"entities": [
    {"id": 1, "name": "Weapon Cam", "components": [{"type": "Camera", "fields": {"depth": 1, "clearDepthOnly": true}}]},
    {"id": 2, "name": "Old Main", "tag": "MainCamera", "active": false, "components": [{"type": "Camera"}]},
    {"id": 3, "name": "Player Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]}]})",
                                      "cameras"))
      << world.LastError();
  Camera* cam = Camera::Main(world);
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->GetEntity().Name(), "Player Cam");
  cam->SetEnabled(false);
  EXPECT_EQ(Camera::Main(world), nullptr);
  world.GetScene().FindById(2)->SetActive(true);
  ASSERT_NE(Camera::Main(world), nullptr);
  EXPECT_EQ(Camera::Main(world)->GetEntity().Name(), "Old Main");
}

// The main camera is kept between calls and looked for again when cameras come, go or lose
// the tag: the first live tagged camera (in the order they became live) is main.
TEST_F(CameraTest, MainCameraFollowsAChangeOfMainCamera) {
  World world;
  ASSERT_TRUE(world.LoadSceneFromText(R"({"entities": [
    {"id": 1, "name": "Weapon Cam", "components": [{"type": "Camera"}]},
    {"id": 2, "name": "Player Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"id": 3, "name": "Cutscene Cam", "tag": "MainCamera", "active": false, "components": [{"type": "Camera"}]}]})",
                                      "cameras"))
      << world.LastError();
  Scene& scene = world.GetScene();
  auto name = [&world]() -> std::string {
    Camera* c = Camera::Main(world);
    return c ? c->GetEntity().Name() : "none";
  };
  struct Step {
    const char* what;
    void (*change)(Scene&);
    const char* main;
  };
  const Step steps[] = {
      {"loaded", [](Scene&) {}, "Player Cam"},
      {"a second tagged camera wakes", [](Scene& s) { s.FindById(3)->SetActive(true); }, "Player Cam"},
      {"the main one is switched off", [](Scene& s) { s.FindById(2)->GetComponent<Camera>()->SetEnabled(false); }, "Cutscene Cam"},
      {"it comes back", [](Scene& s) { s.FindById(2)->GetComponent<Camera>()->SetEnabled(true); }, "Cutscene Cam"},
      {"the main one loses its tag", [](Scene& s) { s.FindById(3)->SetTag("Untagged"); }, "Player Cam"},
      {"the main one is destroyed", [](Scene& s) { s.Destroy(s.FindById(2)); }, "none"},
      {"another gets the tag", [](Scene& s) { s.FindById(1)->SetTag("MainCamera"); }, "Weapon Cam"},
  };
  for (const Step& st : steps) {
    st.change(scene);
    EXPECT_EQ(name(), st.main) << st.what;
    world.Step(1.0f / 60);
    EXPECT_EQ(name(), st.main) << st.what << ", a frame later";
  }
}

}  // namespace
