/*
 * Loads a scene with a lever mount, its handle, a hidden door and a camera, and checks that
 * fitting and pulling are separate steps. Setting islever shows the handle on the next frame;
 * _Switch_On then starts sparks and sounds at once, while handle, view and door move over the
 * following frames. Frame counts are at 1/60 s and carry on from the pull, so adding a step shifts
 * the later checks.
 */
#include <gtest/gtest.h>

#include <string>

#include "escape_fixture.h"
#include "game/escape/lever_on_off.h"
#include "platform/animation/particle_system.h"

using namespace Platform;
using Com::Vostrane::Player::lever_On_Off;
using EscapeTest::Step;

namespace {

const Vec3 kDoorClosed{0, 1, 3};
const Vec3 kDoorOpen{-1, 1, 3};

// The lever's fields name no camera, so the shake has to find it by itself. playOnAwake is off, so
// a playing spark can only come from the pull.
std::string LeverScene() {
  return R"({"id": 1, "name": "Lever Mount", "position": [2, 1, 0], "components": [
      {"type": "lever_On_Off", "fields": {"_Leaber_Object": {"entity": 2}, "_Hidden_Door": {"entity": 3},
        "_Switch_On_Value": [110, 0, 0], "_Open_Hidden_Door": )" + EscapeTest::Vec(kDoorOpen) + R"(,
        "_Spark": {"entity": 4}, "_Spark_2": {"entity": 5},
        "_Switch_On_Sound_Effect": "switch_clunk", "_Hidden_Door_Open_Sound_Effect": "stone_scrape"}}]},
    {"id": 2, "name": "Handle", "parent": 1},
    {"id": 3, "name": "Hidden Door", "position": )" + EscapeTest::Vec(kDoorClosed) + R"(, "components": [{"type": "Hidden_Door"}]},
    {"id": 4, "name": "Spark", "parent": 1, "components": [{"type": "ParticleSystem", "fields": {"playOnAwake": false}}]},
    {"id": 5, "name": "Spark 2", "parent": 1, "components": [{"type": "ParticleSystem", "fields": {"playOnAwake": false}}]},
    {"id": 6, "name": "Player", "components": []},
    {"id": 7, "name": "Main Camera", "tag": "MainCamera", "parent": 6, "position": [0, 1.7, 0],
     "components": [{"type": "Camera"}]}
  )";
}

struct Lever {
  std::unique_ptr<World> world;
  lever_On_Off* mount = nullptr;
  Entity* E(int id) const { return world->GetScene().FindById(id); }
};

Lever Load() {
  Lever l;
  l.world = EscapeTest::Load(LeverScene());
  l.mount = l.world->GetScene().FindFirst<lever_On_Off>();
  return l;
}

TEST(LeverOnOffTest, HandleStaysHiddenUntilFittedAndShowsTheFrameAfter) {
  Lever l = Load();
  Step(*l.world, 30);
  EXPECT_FALSE(l.E(2)->ActiveSelf());
  EXPECT_FALSE(l.mount->_Read_Switch_Value());
  l.mount->islever = true;
  Step(*l.world);
  EXPECT_TRUE(l.E(2)->ActiveSelf());
  EXPECT_FALSE(l.mount->_Read_Switch_Value()) << "fitting is not pulling";
  EXPECT_LT(Distance(l.E(3)->GetTransform().LocalPosition(), kDoorClosed), 1e-5f);
}

TEST(LeverOnOffTest, PullingThrowsSparksSoundsTwiceShakesTheViewAndSlidesTheDoorOpenOverEightSeconds) {
  Lever l = Load();
  l.mount->islever = true;
  Step(*l.world, 2);
  // Taken before the pull, as the rest position the shake must return to.
  const Vec3 cameraAt = l.E(7)->GetTransform().LocalPosition();
  l.mount->_Switch_On();
  EXPECT_TRUE(l.mount->_Read_Switch_Value());
  EXPECT_TRUE(l.E(4)->GetComponent<ParticleSystem>()->IsPlaying());
  EXPECT_TRUE(l.E(5)->GetComponent<ParticleSystem>()->IsPlaying());
  auto shots = EscapeTest::OneShots(*l.world);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].clip, "switch_clunk");
  EXPECT_LT(Distance(shots[0].at, Vec3{2, 1, 0}), 1e-5f);
  EXPECT_EQ(shots[1].clip, "stone_scrape");
  EXPECT_LT(Distance(shots[1].at, kDoorClosed), 1e-5f);

  Step(*l.world);
  EXPECT_GT(Distance(l.E(7)->GetTransform().LocalPosition(), cameraAt), 1e-4f) << "the view shakes";
  // 19 frames since the pull, about 0.317 s: just past the handle's 0.3 s.
  Step(*l.world, 18);
  EXPECT_LT(AngleBetween(l.E(2)->GetTransform().LocalRotation(), Quat::Euler(110, 0, 0)), 0.5f) << "handle down in 0.3 s";
  EXPECT_LT(Distance(l.E(7)->GetTransform().LocalPosition(), cameraAt), 1e-4f) << "and back after 0.05 s";

  // 7.5 s in the door is still on its way; at 8 s it is open.
  Step(*l.world, 7 * 60 + 11);
  // 450 frames since the pull make 7.5 s. The whole way is 1 m, and an even speed would leave
  // 0.0625 m here, so the upper limit of 0.05 also demands a door that slows towards the end.
  const float left = Distance(l.E(3)->GetTransform().LocalPosition(), kDoorOpen);
  EXPECT_GT(left, 1e-3f);
  EXPECT_LT(left, 0.05f);
  // 481 frames since the pull, one past the full 8 s.
  Step(*l.world, 31);
  EXPECT_LT(Distance(l.E(3)->GetTransform().LocalPosition(), kDoorOpen), 1e-4f);
}

}  // namespace
