/*
 * Loads a one-drawer level, changes the drawer's isOpen request and checks where it has slid to
 * and whether it sounded. Load has to come first, since the other helpers work on the world and
 * the part pointer it leaves behind. A request takes effect while the world steps, so the tests
 * set isOpen, step, and then read the local position, isOpenDone and the audio source.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/game_types.h"
#include "game/house/cabinet_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"

using namespace Platform;
using Com::Vostrane::Environmet::Cabinet_Controller;

namespace {

constexpr float kDt = 1.0f / 60;
// Both are local positions: kClosed repeats the drawer's place in the scene and kOpened its
// _Open_Value, 0.6 apart along z.
const Vec3 kClosed{0.2f, 0.5f, 0.1f};
const Vec3 kOpened{0.2f, 0.5f, 0.7f};

class CabinetTest : public testing::Test {
 protected:
  void SetUp() override { Com::Vostrane::RegisterGameTypes(); }

  Cabinet_Controller& Load(bool requested) {
    world = std::make_unique<World>(WorldOptions{});
    // The drawer sits in a turned, moved cabinet: its positions are local ones.
    const std::string json = R"({"entities": [
      {"id": 1, "name": "Cabinet", "position": [3, 0, 2], "rotation": [0, 90, 0]},
      {"id": 2, "name": "Drawer", "parent": 1, "position": [0.2, 0.5, 0.1], "components": [
        {"type": "AudioSource", "fields": {"clip": "door_creak"}},
        {"type": "Cabinet_Controller", "fields": {"isOpen": )" +
                             std::string(requested ? "true" : "false") + R"(, "_Open_Value": [0.2, 0.5, 0.7]}}]}]})";
    EXPECT_TRUE(world->LoadSceneFromText(json, "cabinet.json")) << world->LastError();
    part = world->GetScene().FindFirst<Cabinet_Controller>();
    EXPECT_NE(part, nullptr);
    return *part;
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world->Step(kDt);
  }
  // Stopping the source first means a sound found playing afterwards began within these frames. It
  // is read once, at the end, so a clip shorter than the steps would go unnoticed.
  bool SoundsOver(int frames) {
    part->c_Audio_Source->Stop();
    Step(frames);
    return part->c_Audio_Source->IsPlaying();
  }
  Vec3 Local() const { return part->GetTransform().LocalPosition(); }

  std::unique_ptr<World> world;
  Cabinet_Controller* part = nullptr;
};

TEST_F(CabinetTest, SlidesOutAndBackWithASoundPerMove) {
  Cabinet_Controller& c = Load(false);
  EXPECT_EQ(c.Close_Value, kClosed);
  EXPECT_EQ(c._Timer, 0.2f);
  EXPECT_FALSE(SoundsOver(5));
  EXPECT_EQ(Local(), kClosed);

  c.isOpen = true;
  EXPECT_TRUE(SoundsOver(1));
  EXPECT_TRUE(c.isOpenDone);
  // 20 frames are 0.33 s, past the 0.2 s of _Timer, so the slide has ended.
  Step(20);
  EXPECT_LT(Distance(Local(), kOpened), 1e-4f);
  // Re-asking for the same position neither moves nor sounds it.
  c.isOpen = true;
  EXPECT_FALSE(SoundsOver(10));

  c.isOpen = false;
  EXPECT_TRUE(SoundsOver(1));
  EXPECT_FALSE(c.isOpenDone);
  Step(20);
  EXPECT_LT(Distance(Local(), kClosed), 1e-4f);
}

TEST_F(CabinetTest, ToggledMidwayTurnsBackFromWhereItIs) {
  Cabinet_Controller& c = Load(false);
  Step();
  c.isOpen = true;
  // 4 frames are 0.067 s, a third of the 0.2 s slide. The bounds below, z between 0.15 and 0.65,
  // rule out both end positions.
  Step(4);
  const Vec3 midway = Local();
  ASSERT_GT(midway.z, kClosed.z + 0.05f);
  ASSERT_LT(midway.z, kOpened.z - 0.05f);
  c.isOpen = false;
  EXPECT_TRUE(SoundsOver(1));
  EXPECT_LT(Distance(Local(), midway), 0.1f);
  Step(20);
  EXPECT_LT(Distance(Local(), kClosed), 1e-4f);
}

TEST_F(CabinetTest, RequestedOpenByTheLevelOpensOnTheFirstFrame) {
  Cabinet_Controller& c = Load(true);
  EXPECT_TRUE(SoundsOver(1));
  Step(20);
  EXPECT_LT(Distance(Local(), kOpened), 1e-4f);
  EXPECT_TRUE(c.isOpenDone);
}

}  // namespace
