// The render system's lists: what is live is listed and gathered, what is disabled, deactivated
// or destroyed drops out at once, and the main camera follows the cameras. No GL needed.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/post_process.h"
#include "platform/render/render_system.h"
#include "platform/render/render_types.h"

namespace {

using namespace Platform;

// The scene both tests start from. Three renderers are live (Box A, Box B and Child Box), because
// Hidden Box starts inactive, and there are two lights, one camera and one post process. The
// counts expected below all start from these, so a change here means recounting them.
const char* kRoom = R"({"entities": [
  {"id": 1, "name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]},
  {"id": 2, "name": "Box A", "components": [{"type": "MeshRenderer"}]},
  {"id": 3, "name": "Box B", "position": [2, 0, 0], "components": [{"type": "MeshRenderer"}]},
  {"id": 4, "name": "Lamp", "components": [{"type": "Light"}]},
  {"id": 5, "name": "Sun", "components": [{"type": "Light", "fields": {"type": "directional"}}]},
  {"id": 6, "name": "Post", "components": [{"type": "PostProcess"}]},
  {"id": 7, "name": "Hidden Box", "active": false, "components": [{"type": "MeshRenderer"}]},
  {"id": 8, "name": "Group", "components": []},
  {"id": 9, "name": "Child Box", "parent": 8, "components": [{"type": "MeshRenderer"}]}
]})";

struct RenderListTest : ::testing::Test {
  void SetUp() override {
    // The types are registered before the load, which names its components by type. This runs
    // again for each test on the one global registry, so registering twice has to be harmless.
    RegisterRenderTypes(TypeRegistry::Global());
    ASSERT_TRUE(world.LoadSceneFromText(kRoom, "room")) << world.LastError();
    render = world.GetSystem<RenderSystem>();
    // A fatal failure in SetUp keeps the test body from running, so the tests can use render
    // without checking it.
    ASSERT_NE(render, nullptr) << "the first live render component brings the system";
  }
  // Inactive ones too.
  Entity* Named(const std::string& name) {
    // The first match in the scene's order wins, and an unknown name gives null. The tests use the
    // result unchecked, so the names they ask for have to be in kRoom.
    for (const auto& e : world.GetScene().Entities())
      if (e->Name() == name) return e.get();
    return nullptr;
  }
  // Drawn and lit this frame, as the renderer would see it.
  std::pair<size_t, size_t> Gathered() {
    const FrameInput& f = render->Gather(64, 64);
    return {f.draws.size(), f.lights.size()};
  }
  // Each test gets a new fixture and so a new world; what one test disables or destroys never
  // reaches the other.
  World world;
  RenderSystem* render = nullptr;
};

TEST_F(RenderListTest, OnlyLiveComponentsAreListedAndGathered) {
  EXPECT_EQ(render->Renderers().size(), 3u);
  EXPECT_EQ(render->Lights().size(), 2u);
  EXPECT_EQ(render->Cameras().size(), 1u);
  EXPECT_EQ(render->PostProcesses().size(), 1u);
  EXPECT_EQ(Gathered(), std::make_pair(size_t{3}, size_t{2}));
  EXPECT_TRUE(render->Gather(64, 64).post.enabled);

  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas capture nothing and get the fixture as their
    // argument.
    void (*change)(RenderListTest&);
    size_t renderers, lights, draws, lightsDrawn;
  };
  // The changes add up, so the order of the rows matters. Renderers go 3, then 2 without Box A, 2,
  // 1 without Child Box under Group, 2 with Hidden Box, and 3 with Box A back. Lights end at 1:
  // Lamp is back while Sun stays disabled.
  const Case cases[] = {
      {"renderer disabled", [](RenderListTest& t) { t.Named("Box A")->GetComponent<MeshRenderer>()->SetEnabled(false); }, 2, 2, 2, 2},
      {"light's entity deactivated", [](RenderListTest& t) { t.Named("Lamp")->SetActive(false); }, 2, 1, 2, 1},
      {"parent deactivated", [](RenderListTest& t) { t.Named("Group")->SetActive(false); }, 1, 1, 1, 1},
      {"hidden box shown", [](RenderListTest& t) { t.Named("Hidden Box")->SetActive(true); }, 2, 1, 2, 1},
      {"renderer re-enabled", [](RenderListTest& t) { t.Named("Box A")->GetComponent<MeshRenderer>()->SetEnabled(true); }, 3, 1, 3, 1},
      {"light disabled", [](RenderListTest& t) { t.Named("Sun")->GetComponent<Light>()->SetEnabled(false); }, 3, 0, 3, 0},
      {"lamp back", [](RenderListTest& t) { t.Named("Lamp")->SetActive(true); }, 3, 1, 3, 1},
  };
  for (const Case& c : cases) {
    c.change(*this);
    // No Step runs between the change and these checks: the lists themselves must already be up to
    // date.
    EXPECT_EQ(render->Renderers().size(), c.renderers) << c.what;
    EXPECT_EQ(render->Lights().size(), c.lights) << c.what;
    EXPECT_EQ(Gathered(), std::make_pair(c.draws, c.lightsDrawn)) << c.what;
  }

  Named("Post")->SetActive(false);
  EXPECT_TRUE(render->PostProcesses().empty());
  EXPECT_FALSE(render->Gather(64, 64).post.enabled);
}

TEST_F(RenderListTest, DestroyedComponentsStopDrawingAtOnceAndLeaveAtTheFrameEnd) {
  Scene& scene = world.GetScene();
  scene.Destroy(Named("Box B"));
  scene.Destroy(Named("Lamp"));
  // Still listed until the frame ends, but no longer drawn.
  EXPECT_EQ(Gathered(), std::make_pair(size_t{2}, size_t{1}));
  // The end of this step takes the destroyed components off the lists, leaving Box A and Child
  // Box, and Sun as the one light.
  world.Step(1.0f / 60);
  EXPECT_EQ(render->Renderers().size(), 2u);
  EXPECT_EQ(render->Lights().size(), 1u);
  // Only the component is destroyed here, not its entity; Child Box is then the last renderer.
  scene.Destroy(Named("Box A")->GetComponent<MeshRenderer>());
  world.Step(1.0f / 60);
  EXPECT_EQ(render->Renderers().size(), 1u);
  EXPECT_EQ(Gathered().first, 1u);
  // A renderer added at run time joins.
  Entity* added = scene.CreateEntity("Added");
  added->AddComponent<MeshRenderer>();
  // Joining needs no Step either: the new renderer is listed and drawn right after AddComponent.
  EXPECT_EQ(render->Renderers().size(), 2u);
  EXPECT_EQ(Gathered().first, 2u);
  // Loading another scene empties every list.
  ASSERT_TRUE(world.LoadSceneFromText(R"({"entities": []})", "empty"));
  // The same render pointer is used after the load, so the system has to outlive the scene it was
  // first brought in by.
  EXPECT_TRUE(render->Renderers().empty());
  EXPECT_TRUE(render->Lights().empty());
  EXPECT_TRUE(render->Cameras().empty());
  EXPECT_TRUE(render->PostProcesses().empty());
  EXPECT_EQ(Camera::Main(world), nullptr);
}

}  // namespace
