/*
 * Builds a level with one door, a box-shaped red zone, a player and a bystander, and checks which
 * way the door swings, when it sounds and how it answers requests. Load creates a fresh world and
 * sets the door pointer that the other helpers use. The tests write isDoor_Open or move the
 * player, step the world so that the door can react, and then compare its local rotation with an
 * expected pose. The last test ties the drawn guide lines to the zone that the check really uses.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "game/game_types.h"
#include "game/house/door.h"
#include "platform/audio/audio_source.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/render/guide_drawer.h"

using namespace Platform;
using Com::Vostrane::Environmet::Door;

namespace {

constexpr float kDt = 1.0f / 60;
const Vec3 kOpen{0, 90, 0};
const Vec3 kOpenRed{0, -90, 0};

// std::to_string writes six decimals, enough for the scene values used here.
std::string Num(float v) { return std::to_string(v); }
std::string Vec(Vec3 v) { return "[" + Num(v.x) + ", " + Num(v.y) + ", " + Num(v.z) + "]"; }

// A door hinged at the origin whose red zone lies on the side it normally swings into.
std::string DoorScene(Vec3 player, Vec3 doorEuler = {}, bool requested = false) {
  return R"({"entities": [
    {"id": 1, "name": "Door", "tag": "Door", "layer": "Door", "rotation": )" + Vec(doorEuler) + R"(, "components": [
      {"type": "AudioSource", "fields": {"clip": "door_creak"}},
      {"type": "Door", "fields": {"Door_Open_Rotation": [0, 90, 0], "Door_Open_Red_Rotation": [0, -90, 0],
        "Door_Open_Timer": 0.5, "isDoor_Open": )" + (requested ? "true" : "false") + R"(,
        "DoorRed": {"entity": 2}, "DoorAreaSize": [0.8, 1, 0.8], "l_Player": ["Player"]}}]},
    {"id": 2, "name": "DoorRed", "position": [1, 1, 1]},
    {"id": 3, "name": "Player", "tag": "Player", "layer": "Player", "position": )" + Vec(player) + R"(,
      "components": [{"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]}}]},
    {"id": 4, "name": "Bystander", "layer": "Default", "position": [0.6, 0, 0.6],
      "components": [{"type": "BoxCollider", "fields": {"size": [0.3, 2, 0.3]}}]}]})";
}

class DoorTest : public testing::Test {
 protected:
  void SetUp() override { Com::Vostrane::RegisterGameTypes(); }

  // Replacing the world destroys the one before it, so a Door reference from an earlier Load must
  // not be used again.
  Door& Load(Vec3 player, Vec3 doorEuler = {}, bool requested = false) {
    world = std::make_unique<World>(WorldOptions{});
    EXPECT_TRUE(world->LoadSceneFromText(DoorScene(player, doorEuler, requested), "door.json")) << world->LastError();
    door = world->GetScene().FindFirst<Door>();
    EXPECT_NE(door, nullptr);
    EXPECT_EQ(door->c_Audio_Source.Get(), door->GetEntity().GetComponent<AudioSource>());
    return *door;
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world->Step(kDt);
  }
  // Whether the door started its sound during the frames stepped.
  bool SoundsOver(int frames) {
    door->c_Audio_Source->Stop();
    Step(frames);
    return door->c_Audio_Source->IsPlaying();
  }
  // The angle has no sign, so tests compare with a full target pose: a door at +90 degrees is 180
  // away from kOpenRed, not 0.
  float DegreesFrom(Vec3 euler) const {
    return AngleBetween(door->GetTransform().LocalRotation(), Quat::Euler(euler));
  }

  std::unique_ptr<World> world;
  Door* door = nullptr;
};

// The zone spans 0.2 to 1.8 in x and z, and the player's capsule has radius 0.3. At x = 2.2 the
// capsule reaches back to 1.9 and just misses it. The bystander stands inside the zone throughout,
// but its layer is not in l_Player, so the two kOpen cases also show that it is ignored.
TEST_F(DoorTest, OpensAwayFromWhereThePlayerStands) {
  const struct {
    const char* what;
    Vec3 player;
    Vec3 pose;
  } cases[] = {
      {"player in the red zone", {1, 0, 1}, kOpenRed},
      {"player just outside the red zone", {2.2f, 0, 1}, kOpen},
      {"player far away", {10, 0, 10}, kOpen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Door& d = Load(c.player);
    // One frame before the request, so that the closing done on the first frame is over and the
    // zone check has run.
    Step();
    d.isDoor_Open = true;
    // 40 frames are 0.67 s, longer than the 0.5 s of Door_Open_Timer.
    Step(40);
    EXPECT_LT(DegreesFrom(c.pose), 0.5f);
    EXPECT_TRUE(d.isDoor_Open_Called);
    EXPECT_FALSE(d.isDoor_Close);
    // The pose was chosen when it opened; walking through the zone afterwards changes nothing.
    world->GetScene().FindById(3)->GetTransform().SetPosition(c.pose == kOpen ? Vec3{1, 0, 1} : Vec3{10, 0, 10});
    Step(40);
    // isRed_Area follows the player live and has flipped by now, while the pose below has stayed
    // as chosen.
    EXPECT_NE(d.isRed_Area, c.pose == kOpenRed);
    EXPECT_LT(DegreesFrom(c.pose), 0.5f);
  }
}

TEST_F(DoorTest, StartsClosedSilentlyAndSoundsOnEachChange) {
  Door& d = Load({10, 0, 10}, {0, 30, 0});
  // Whatever pose the level gave it, the first frame closes it without a sound.
  EXPECT_FALSE(SoundsOver(1));
  EXPECT_TRUE(d.isDoor_Close);
  EXPECT_FALSE(d.isDoor_Open_Called);
  Step(40);
  EXPECT_LT(DegreesFrom({0, 0, 0}), 0.5f);
  // Asking for what it already is does nothing.
  d.isDoor_Open = false;
  EXPECT_FALSE(SoundsOver(10));

  d.isDoor_Open = true;
  EXPECT_TRUE(SoundsOver(1));
  EXPECT_FALSE(SoundsOver(40));
  d.isDoor_Open = true;
  EXPECT_FALSE(SoundsOver(10));
  EXPECT_LT(DegreesFrom(kOpen), 0.5f);

  d.isDoor_Open = false;
  EXPECT_TRUE(SoundsOver(1));
  EXPECT_TRUE(d.isDoor_Close);
  EXPECT_FALSE(d.isDoor_Open_Called);
  EXPECT_FALSE(SoundsOver(40));
  EXPECT_LT(DegreesFrom({0, 0, 0}), 0.5f);
}

TEST_F(DoorTest, OpenRequestWhileClosingTurnsBackFromWhereItIs) {
  Door& d = Load({10, 0, 10});
  Step();
  d.isDoor_Open = true;
  Step(40);
  d.isDoor_Open = false;
  // 8 of the 30 frames of a 0.5 s swing: at an even speed about 24 degrees closed and 66 from
  // open. The wide bounds leave room for easing.
  Step(8);
  const Quat midway = d.GetTransform().LocalRotation();
  const float openToMid = AngleBetween(midway, Quat::Euler(kOpen));
  ASSERT_GT(openToMid, 5.0f);
  ASSERT_LT(openToMid, 85.0f);
  d.isDoor_Open = true;
  EXPECT_TRUE(SoundsOver(1));
  // No jump: one frame on it is still near where the closing left it.
  EXPECT_LT(AngleBetween(d.GetTransform().LocalRotation(), midway), 10.0f);
  Step(60);
  EXPECT_LT(DegreesFrom(kOpen), 0.5f);
}

TEST_F(DoorTest, LevelRequestOpensOnTheFirstFrameAndAnimationsCanSoundIt) {
  Door& d = Load({10, 0, 10}, {}, true);
  EXPECT_TRUE(SoundsOver(1));
  Step(40);
  EXPECT_LT(DegreesFrom(kOpen), 0.5f);
  // Silenced first, so that the sound found below can only come from the event.
  d.c_Audio_Source->Stop();
  EXPECT_TRUE(d.InvokeEvent("PlaySound"));
  EXPECT_TRUE(d.c_Audio_Source->IsPlaying());
}

TEST_F(DoorTest, GuideShowsTheZoneTheCheckUses) {
  Door& d = Load({10, 0, 10});
  GuideDrawer guides;
  d.OnDrawGuides(guides);
  ASSERT_FALSE(guides.Lines().empty());
  // Starts inverted, so the first point sets both corners. The check for empty lines above keeps
  // these values from reaching the comparison.
  Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  for (const GuideLine& l : guides.Lines())
    for (Vec3 p : {l.a, l.b})
      for (int i = 0; i < 3; ++i) {
        lo[i] = std::min(lo[i], p[i]);
        hi[i] = std::max(hi[i], p[i]);
      }
  // Centre (1, 1, 1), half-extents (0.8, 1, 0.8), as in the check.
  EXPECT_LT(Distance(lo, {0.2f, 0, 0.2f}), 1e-4f);
  EXPECT_LT(Distance(hi, {1.8f, 2, 1.8f}), 1e-4f);
  // A player reaching just inside the drawn box, near its corner, counts as in the zone.
  world->GetScene().FindById(3)->GetTransform().SetPosition({2.0f, 0, 2.0f});
  Step();
  EXPECT_TRUE(d.isRed_Area);
}

}  // namespace
