/*
 * Starts tweens on a small scene, steps the world by chosen frame times and compares the targets
 * with values worked out from the ease-out curve. The calls in Tween return a handle, and the
 * world's TweenSystem advances the running tweens in Step, so a target changes there and not at
 * the call. The tests cover timing, several tweens on one target, targets or worlds that go away,
 * shakes and rejected targets. They share a fixture that reloads the scene for each test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "animation_fixture.h"
#include "platform/animation/tween.h"
#include "platform/animation/tween_system.h"
#include "platform/core/scene.h"

using namespace Platform;
using namespace AnimTest;

namespace {

// The camera is the child of a turned player, so its local and world values differ. Label carries
// the colour and anchor targets.
const char* kScene = R"({"entities": [
  {"id": 1, "name": "Player", "rotation": [0, 30, 0]},
  {"id": 2, "name": "Main Camera", "parent": 1, "position": [0, 1.6, 0]},
  {"id": 3, "name": "Box"},
  {"id": 4, "name": "Label", "components": [{"type": "ColorProbe"}, {"type": "AnchorProbe"}]}
]})";

class TweenTest : public ::testing::Test {
 protected:
  // Also called by the table test for each case. It replaces the world, so the pointers below have
  // to be fetched again; the old ones belong to the destroyed scene.
  void SetUp() override {
    RegisterTestTypes();
    world = std::make_unique<World>(Options(assets));
    ASSERT_TRUE(world->LoadSceneFromText(kScene, "tweens")) << world->LastError();
    player = world->GetScene().FindByName("Player");
    camera = world->GetScene().FindByName("Main Camera");
    box = world->GetScene().FindByName("Box");
    color = world->GetScene().FindByName("Label")->GetComponent<ColorProbe>();
    anchor = world->GetScene().FindByName("Label")->GetComponent<AnchorProbe>();
  }
  TweenSystem& Tweens() { return world->GetOrAddSystem<TweenSystem>(); }

  // Outlives the world, because members are destroyed in reverse order.
  ScratchAssets assets;
  std::unique_ptr<World> world;
  Entity* player = nullptr;
  Entity* camera = nullptr;
  Entity* box = nullptr;
  ColorProbe* color = nullptr;
  AnchorProbe* anchor = nullptr;
};

struct TableCase {
  const char* what;
  TweenKind kind;
  float duration;
  std::vector<float> steps;  // real seconds of each frame
  // The one component that the kind changes: x for most moves, y for MoveLocalY, alpha for Fade.
  float expected;
};

TEST_F(TweenTest, TableOfKindsDurationsAndSteps) {
  // ease-out quad: e(t) = t (2 - t); e(0.25) = 0.4375, e(0.5) = 0.75, e(0.1) = 0.19.
  const TableCase cases[] = {
      {"move half way", TweenKind::Move, 1, {0.25f, 0.25f}, 7.5f},
      {"move at 60 frames a second", TweenKind::Move, 1, std::vector<float>(30, kFrame), 7.5f},
      {"move ends on frame 60", TweenKind::Move, 1, std::vector<float>(60, kFrame), 10},
      {"move a quarter", TweenKind::Move, 1, {0.25f}, 4.375f},
      {"move past the end lands on it", TweenKind::Move, 1, {0.3f, 0.3f, 0.3f, 0.3f}, 10},
      {"long frame clamped to a third", TweenKind::Move, 1, {1.0f}, 10 * (1.0f / 3) * (2 - 1.0f / 3)},
      {"zero duration on a zero step", TweenKind::Move, 0, {0}, 10},
      {"local position", TweenKind::MoveLocal, 2, {0.25f, 0.25f, 0.25f, 0.25f}, 3},
      {"local y only", TweenKind::MoveLocalY, 1, {0.25f, 0.25f}, 1.6f - 0.75f},
      {"fade", TweenKind::Fade, 0.5f, {0.25f}, 0.25f},
      {"fade of duration 0", TweenKind::Fade, 0, {kFrame}, 0},
      {"uniform scale", TweenKind::Scale, 1, {0.25f, 0.25f}, 2.5f},
      {"anchored position", TweenKind::AnchorPos, 1, {0.1f}, 19},
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh world for each case, so no tween or changed value carries over into the next.
    SetUp();
    switch (c.kind) {
      case TweenKind::Move: Tween::Move(box, {10, 0, 0}, c.duration); break;
      case TweenKind::MoveLocal: Tween::MoveLocal(camera, {4, 1.6f, 0}, c.duration); break;
      case TweenKind::MoveLocalY: Tween::MoveLocalY(camera, 0.6f, c.duration); break;
      case TweenKind::Fade: Tween::Fade(color, 0, c.duration); break;
      case TweenKind::Scale: Tween::Scale(box, 3.0f, c.duration); break;
      case TweenKind::AnchorPos: Tween::AnchorPos(anchor, {100, 0}, c.duration); break;
      // A kind added to the table without a call here fails instead of checking an untouched
      // value.
      default: FAIL();
    }
    // A frame counts for at most a third of a second: the step of 1.0 reaches e(1/3) = 5/9, so x
    // is about 5.56. A zero duration finishes on the first Step, even one of zero length.
    // MoveLocal covers 1 s of 2 s and gives 4 * 0.75 = 3.
    for (float dt : c.steps) world->Step(dt);
    float got = 0;
    switch (c.kind) {
      case TweenKind::Move: got = box->GetTransform().Position().x; break;
      case TweenKind::MoveLocal: got = camera->GetTransform().LocalPosition().x; break;
      case TweenKind::MoveLocalY: got = camera->GetTransform().LocalPosition().y; break;
      case TweenKind::Fade: got = color->color.a; break;
      case TweenKind::Scale: got = box->GetTransform().LocalScale().x; break;
      case TweenKind::AnchorPos: got = anchor->pos.x; break;
      default: break;
    }
    EXPECT_NEAR(got, c.expected, 1e-4f);
    if (c.kind == TweenKind::Fade) {
      EXPECT_FLOAT_EQ(color->color.r, 0.2f);  // only the alpha moves
      EXPECT_FLOAT_EQ(color->color.b, 0.6f);
    }
    // The target gave y alone, so x must keep its starting value.
    if (c.kind == TweenKind::MoveLocalY) {
      EXPECT_FLOAT_EQ(camera->GetTransform().LocalPosition().x, 0);
    }
  }
}

TEST_F(TweenTest, LocalRotationTakesTheShortestPath) {
  struct Case {
    Vec3 from, to;
    // The length of the shorter way round, which the turn may not exceed.
    float pathDegrees;
  } cases[] = {
      {{0, 350, 0}, {0, 10, 0}, 20},   // across 0, not the long way round
      {{0, 0, 0}, {0, 270, 0}, 90},    // 270 is 90 to the left
      {{0, 90, 0}, {0, 0, 0}, 90},
      {{10, 0, 0}, {-10, 0, 0}, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "yaw " << c.from.y << " -> " << c.to.y);
    box->GetTransform().SetLocalEulerAngles(c.from);
    Quat start = box->GetTransform().LocalRotation();
    Quat end = Quat::Euler(c.to);
    Tween::RotateLocal(box, c.to, 1);
    float travelled = 0;
    Quat prev = start;
    for (int i = 0; i < 60; ++i) {
      world->Step(kFrame);
      Quat now = box->GetTransform().LocalRotation();
      // The end rotation is the same whichever way it turns, so the angles between frames are
      // added up. From 350 to 10 the sum is 20 degrees on the short way and 340 on the long one.
      travelled += AngleBetween(prev, now);
      prev = now;
    }
    EXPECT_NEAR(travelled, c.pathDegrees, 0.5f);
    EXPECT_LT(AngleBetween(box->GetTransform().LocalRotation(), end), 0.05f);
    // A finished tween has left the system, so it cannot overwrite the start angles of the next
    // case.
    EXPECT_EQ(Tweens().ActiveCount(), 0u);
  }
}

TEST_F(TweenTest, TimeScaleZeroStallsTweensButNotZeroDurations) {
  TweenHandle move = Tween::Move(box, {10, 0, 0}, 1);
  world->Step(0.25f);
  world->Step(0.25f);
  ASSERT_NEAR(box->GetTransform().Position().x, 7.5f, 1e-4f);
  world->GetTime().SetTimeScale(0);
  // Started while time stands still; with no duration it has no need of scaled time to finish.
  Tween::Fade(color, 0.3f, 0);
  for (int i = 0; i < 30; ++i) world->Step(kFrame);
  EXPECT_NEAR(box->GetTransform().Position().x, 7.5f, 1e-4f);
  EXPECT_TRUE(move.IsActive());
  EXPECT_FLOAT_EQ(color->color.a, 0.3f);
  world->GetTime().SetTimeScale(1);
  world->Step(0.25f);
  EXPECT_TRUE(move.IsActive());
  // The 30 stalled frames added nothing, so the elapsed time is 0.5 + 0.25 s.
  EXPECT_NEAR(box->GetTransform().Position().x, 10 * 0.75f * 1.25f, 1e-3f);  // e(0.75) = 0.9375
  world->Step(0.25f);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FLOAT_EQ(box->GetTransform().Position().x, 10);
}

TEST_F(TweenTest, TweensOnOneTargetRunSideBySideTheLaterWritingLast) {
  Tween::Move(box, {10, 0, 0}, 1);
  world->Step(0.25f);
  // Both run; the later one wins while it lasts.
  Tween::Move(box, {0, 0, 0}, 0.5f);
  // The first tween is at 0.5 s and writes 7.5, then the second takes that as its start. Halfway
  // through its own 0.5 s it has covered 0.75 of the way to 0, leaving 1.875. Updating in another
  // order would give another start.
  world->Step(0.25f);
  // The second one starts from where the first put the box in that same update: 7.5.
  EXPECT_NEAR(box->GetTransform().Position().x, 7.5f * (1 - 0.75f), 1e-4f);
  world->Step(0.25f);
  // The first tween wrote 9.375 in this update, but the second wrote its end value after it.
  EXPECT_NEAR(box->GetTransform().Position().x, 0, 1e-5f);
  EXPECT_EQ(Tweens().ActiveCount(), 1u);
  // Once the later one is done the earlier one writes again, up to its own end.
  world->Step(0.25f);
  EXPECT_FLOAT_EQ(box->GetTransform().Position().x, 10);
  EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, ATweenEndsWhenItsTargetIsDestroyed) {
  TweenHandle onBox = Tween::Move(box, {10, 0, 0}, 1);
  TweenHandle onLabel = Tween::Fade(color, 0, 1);
  TweenHandle onCamera = Tween::MoveLocalY(camera, 0, 1);
  // One frame lets the three tweens start before their targets go.
  world->Step(kFrame);
  world->GetScene().Destroy(box);
  // Destroys just the component, while the line above destroys a whole entity; both have to end
  // their tween.
  world->GetScene().Destroy(color);
  // Destroyed at the end of this frame; the tweens must not write to the dying targets.
  world->Step(kFrame);
  world->Step(kFrame);
  EXPECT_FALSE(onBox.IsActive());
  EXPECT_FALSE(onLabel.IsActive());
  EXPECT_TRUE(onCamera.IsActive());
  ASSERT_EQ(Tweens().Listing().size(), 1u);
  // Searching backwards from position 0 tests for a prefix. The 0.05 matches three frames of a
  // sixtieth of a second.
  EXPECT_EQ(Tweens().Listing()[0].rfind("Main Camera MoveLocalY 0.05", 0), 0u) << Tweens().Listing()[0];
  // The camera's tween keeps going while its entity is inactive.
  camera->SetActive(false);
  StepFor(*world, 1);
  EXPECT_FALSE(onCamera.IsActive());
  EXPECT_FLOAT_EQ(camera->GetTransform().LocalPosition().y, 0);
}

TEST_F(TweenTest, KilledTweenStopsWritingAndHandlesOutliveTheWorld) {
  TweenHandle h = Tween::Move(box, {10, 0, 0}, 1);
  world->Step(0.25f);
  float x = box->GetTransform().Position().x;
  // Kill leaves the target where it is, neither finishing the move nor undoing it.
  h.Kill();
  EXPECT_FALSE(h.IsActive());
  world->Step(0.25f);
  EXPECT_FLOAT_EQ(box->GetTransform().Position().x, x);
  TweenHandle late = Tween::Move(box, {1, 1, 1}, 1);
  // From here the entity pointers dangle, so just the handle is used. It has to notice that its
  // world is gone, and Kill on it must do nothing.
  world.reset();
  EXPECT_FALSE(late.IsActive());
  late.Kill();
}

TEST_F(TweenTest, LookAtTurnsOnlyTheCameraTowardsThePoint) {
  Quat body = player->GetTransform().Rotation();
  Vec3 head{3, 1.5f, 4};
  Tween::LookAt(camera, head, 0.25f);
  world->Step(0.1f);
  // Reused after the second step, which works because the tween turns the camera without moving
  // it.
  Vec3 toHead = (head - camera->GetTransform().Position()).Normalized();
  EXPECT_GT(AngleBetween(camera->GetTransform().Forward(), toHead), 1.0f);
  // Completes the 0.25 s; at 0.1 s the camera was still more than a degree off.
  world->Step(0.15f);
  EXPECT_LT(AngleBetween(camera->GetTransform().Forward(), toHead), 0.05f);
  EXPECT_LT(AngleBetween(camera->GetTransform().Up(), Vec3::Up()), 90.0f);
  // The camera's parent keeps its rotation, so the turn went into the camera's own local rotation.
  EXPECT_LT(AngleBetween(player->GetTransform().Rotation(), body), 1e-3f);
}

TEST_F(TweenTest, ShakeStaysWithinStrengthAndComesBackToRest) {
  Vec3 rest = camera->GetTransform().LocalPosition();
  const Vec3 strength{0.05f, 0.05f, 0.05f};
  // 0.1 s is six frames, so the loop runs exactly to the end of the shake.
  Tween::ShakePosition(camera, 0.1f, strength, 10, 90, false, true);
  float largest = 0;
  std::vector<Vec3> path;
  for (int i = 0; i < 6; ++i) {
    world->Step(kFrame);
    Vec3 off = camera->GetTransform().LocalPosition() - rest;
    path.push_back(off);
    // The strength limits each axis on its own, so the length of the offset may be larger.
    for (int a = 0; a < 3; ++a) EXPECT_LE(std::fabs(off[a]), strength[a] + 1e-6f);
    largest = std::max(largest, off.Length());
  }
  EXPECT_GT(largest, 0.005f);
  // Compared exactly: the end has to restore the position, as any remainder would add up over
  // repeated shakes.
  EXPECT_EQ(camera->GetTransform().LocalPosition(), rest);

  // Same seed, same shake.
  World again(Options(assets));
  ASSERT_TRUE(again.LoadSceneFromText(kScene, "tweens"));
  Entity* cam2 = again.GetScene().FindByName("Main Camera");
  // The remaining arguments are left to their defaults, which have to produce the same path as the
  // values spelled out above.
  Tween::ShakePosition(cam2, 0.1f, strength);
  // Leaves out the last frame, where the first shake was already back at rest.
  for (size_t i = 0; i < path.size() - 1; ++i) {
    again.Step(kFrame);
    Vec3 off = cam2->GetTransform().LocalPosition() - rest;
    EXPECT_LT((off - path[i]).Length(), 1e-6f);
  }
}

TEST_F(TweenTest, SnappedShakeUsesWholeUnits) {
  // The start has to be whole as well, or whole offsets would still give fractional positions.
  box->GetTransform().SetLocalPosition({1, 2, 3});
  Tween::ShakePosition(box, 1, Vec3{3, 3, 3}, 10, 90, true, false);
  bool moved = false;
  // 50 frames are about 0.83 s, so the shake of 1 s is still running at every check.
  for (int i = 0; i < 50; ++i) {
    world->Step(kFrame);
    Vec3 p = box->GetTransform().LocalPosition();
    for (int a = 0; a < 3; ++a) EXPECT_EQ(p[a], std::round(p[a]));
    moved = moved || !(p == Vec3{1, 2, 3});
  }
  EXPECT_TRUE(moved);
}

TEST_F(TweenTest, WrongTargetsGiveAnEmptyHandleAndAnError) {
  LogCapture log;
  // The colour tween gets a target without a colour, the anchor tween one that is not a UI
  // rectangle, and the move gets null. In each case the call still returns a handle, one that is
  // not active, so callers can use it without a check.
  EXPECT_FALSE(Tween::Fade(anchor, 0, 1).IsActive());
  EXPECT_FALSE(Tween::AnchorPos(color, {0, 0}, 1).IsActive());
  EXPECT_FALSE(Tween::Move(nullptr, {0, 0, 0}, 1).IsActive());
  EXPECT_NE(log.All().find("has no colour"), std::string::npos) << log.All();
  EXPECT_NE(log.All().find("not a UI rectangle"), std::string::npos) << log.All();
}

}  // namespace
