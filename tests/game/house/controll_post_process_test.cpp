/*
 * Checks that device memory decides whether the entity named "Post" stays active. The memory size
 * is overridden before the scene loads, the switch component looks up its target during loading,
 * and the decision shows on the entity after one frame.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/game_types.h"
#include "game/house/controll_post_process.h"
#include "platform/core/world.h"
#include "platform/device/system_info.h"

using namespace Platform;
using Com::Vostrane::Others::Controll_Post_Process;

namespace {

const char* kScene = R"({"entities": [
  {"id": 1, "name": "Post", "components": [{"type": "PostProcess"}]},
  {"id": 2, "name": "Post Switch", "components": [{"type": "Controll_Post_Process"}]}]})";

class PostProcessToggleTest : public testing::Test {
 protected:
  void SetUp() override { Com::Vostrane::RegisterGameTypes(); }
};

TEST_F(PostProcessToggleTest, MoreThan3000MegabytesKeepsThePostEntityAndUpTo3000SwitchesItOff) {
  // 3000 and 3001 sit on either side of the limit, so a comparison that also kept 3000 would fail
  // the first case.
  const struct {
    int memoryMb;
    bool keeps;
  } cases[] = {{3000, false}, {3001, true}, {512, false}, {2999, false}, {16000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.memoryMb << " MB");
    // A new world per case, because an entity switched off by one case would stay off for the
    // next.
    World world;
    world.GetDevice().SetMemoryOverrideMb(c.memoryMb);
    ASSERT_TRUE(world.LoadSceneFromText(kScene, "post.json")) << world.LastError();
    auto* toggle = world.GetScene().FindFirst<Controll_Post_Process>();
    Entity* post = world.GetScene().FindByName("Post");
    ASSERT_EQ(toggle->_Post_Process.Get(), post) << "found by name when created";
    EXPECT_EQ(toggle->returnMem(), c.memoryMb);
    world.Step(1.0f / 60);
    EXPECT_EQ(post->ActiveSelf(), c.keeps);
  }
}

TEST_F(PostProcessToggleTest, WithoutAnActivePostEntityNothingIsSwitched) {
  World world;
  // 8000 MB is on the keeping side, so this would also show the switch wrongly turning an inactive
  // entity on.
  world.GetDevice().SetMemoryOverrideMb(8000);
  ASSERT_TRUE(world.LoadSceneFromText(R"({"entities": [
    {"id": 1, "name": "Post", "active": false, "components": [{"type": "PostProcess"}]},
    {"id": 2, "name": "Post Switch", "components": [{"type": "Controll_Post_Process"}]}]})",
                                      "post.json"));
  world.Step(1.0f / 60);
  // Looked up by id, which still reaches the entity while it is inactive.
  EXPECT_FALSE(world.GetScene().FindById(1)->ActiveSelf()) << "only an active \"Post\" is found";
  EXPECT_EQ(world.GetScene().FindFirst<Controll_Post_Process>()->_Post_Process.Get(), nullptr);
}

}  // namespace
