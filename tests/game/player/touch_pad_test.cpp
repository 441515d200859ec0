/*
 * Feeds touches and mouse positions into a small world frame by frame and checks what the two look
 * controls make of them. One control picks its own finger from the raw touches by where they
 * begin; the other is told by pointer events which pointer holds it and then follows that pointer.
 * Each input frame is queued and then stepped, and results are read after the step. Fingers are
 * told apart by id throughout, since their places in the touch list shift as others lift and land.
 */
#include <gtest/gtest.h>

#include "game/player/touch_pad.h"
#include "game/player/touch_panel.h"
#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/ui/pointer_event_data.h"
#include "player_fixture.h"

namespace {

using namespace Platform;
using Com::Vostrane::InputSystem::Touch_Panel;
using Com::Vostrane::InputSystem::TouchPad;
using PlayerTest::Frame;
using PlayerTest::Idle;
using Kind = TouchEvent::Kind;

// Both controls sit on one entity in a world built anew for each test, so no finger or held state
// carries over.
class TouchPadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An odd width: the border rounds down to 640.
    world.GetDevice().SetScreenSize(1281, 720);
    // The scene text names its components by type, so the types have to be registered before the
    // load.
    Com::Vostrane::RegisterGameTypes();
    ASSERT_TRUE(world.LoadSceneFromText(
        R"({"entities": [{"id": 1, "name": "Controls", "components": [{"type": "TouchPad"}, {"type": "Touch_Panel"}]}]})",
        "pad"));
    pad = world.GetScene().FindFirst<TouchPad>();
    panel = world.GetScene().FindFirst<Touch_Panel>();
    Idle(world);
  }

  World world{PlayerTest::Options()};
  // Found in the scene, not owned here; both pointers are good only as long as the world keeps
  // that scene.
  TouchPad* pad = nullptr;
  Touch_Panel* panel = nullptr;
};

TEST_F(TouchPadTest, LookFingerMustBeginRightOfTheMiddle) {
  EXPECT_FLOAT_EQ(pad->halfScreenWidth, 640.0f);
  EXPECT_EQ(pad->rightFingerId, -1);
  EXPECT_EQ(pad->leftFingerId, -1);
  // The middle itself does not count as right: 640 is not greater than 640, so finger 0 is passed
  // over, while 641 further down is taken.
  Frame().Touch(0, Kind::Began, {640, 200}).Touch(1, Kind::Began, {100, 200}).Step(world);
  EXPECT_EQ(pad->rightFingerId, -1);
  // A touch that began on the line stays ignored when it moves across.
  Frame().Touch(0, Kind::MoveBy, {200, 0}).Step(world);
  EXPECT_EQ(pad->rightFingerId, -1);
  EXPECT_EQ(pad->lookInput, (Vec2{0, 0}));
  Frame().Touch(2, Kind::Began, {641, 200}).Step(world);
  EXPECT_EQ(pad->rightFingerId, 2);
}

TEST_F(TouchPadTest, SecondFingerDoesNotTakeOverWhenTheFirstLifts) {
  Frame().Touch(3, Kind::Began, {900, 100}).Step(world);
  Frame().Touch(4, Kind::Began, {1000, 100}).Step(world);
  EXPECT_EQ(pad->rightFingerId, 3);
  Frame().Touch(4, Kind::MoveBy, {50, 50}).Step(world);
  // Finger 4 moved by (50, 50), but only the look finger's movement may show up here.
  EXPECT_EQ(pad->lookInput, (Vec2{0, 0}));
  Frame().Touch(3, Kind::Ended, {900, 100}).Step(world);
  EXPECT_EQ(pad->rightFingerId, -1);
  Frame().Touch(4, Kind::MoveBy, {5, 5}).Step(world);
  EXPECT_EQ(pad->rightFingerId, -1);
  // Only a new beginning touch becomes the look finger.
  Frame().Touch(5, Kind::Began, {700, 100}).Step(world);
  EXPECT_EQ(pad->rightFingerId, 5);
}

TEST_F(TouchPadTest, StillFingerReadsZeroAndLiftKeepsTheLastMove) {
  Frame().Touch(0, Kind::Began, {900, 300}).Step(world);
  Frame().Touch(0, Kind::MoveBy, {-8, 3}).Step(world);
  EXPECT_EQ(pad->lookInput, (Vec2{-8, 3}));
  Idle(world);  // held, not moved: stationary
  EXPECT_EQ(pad->lookInput, (Vec2{0, 0}));
  Frame().Touch(0, Kind::MoveBy, {4, 4}).Step(world);
  // The moves took the finger from (900, 300) by (-8, 3) and (4, 4), which is where it is
  // canceled: (896, 307).
  Frame().Touch(0, Kind::Canceled, {896, 307}).Step(world);
  EXPECT_EQ(pad->rightFingerId, -1);
  // The frame of the lift does not zero the look, so only rightFingerId tells that no finger is
  // down any more.
  EXPECT_EQ(pad->lookInput, (Vec2{4, 4}));
}

TEST_F(TouchPadTest, PanelFollowsTheMouseWhileHeld) {
  PointerEventData press;
  press.pointerId = -1;
  press.position = {100, 100};
  panel->OnPointerDown(press);
  EXPECT_TRUE(panel->Pressed);
  // A raw frame is filled in because the Frame helper has no call for the mouse position.
  InputFrame raw;
  raw.hasMousePosition = true;
  raw.mousePosition = {130, 90};
  world.GetOrAddSystem<InputSystem>().QueueFrame(raw);
  world.Step(PlayerTest::kFrame);
  // From the press at (100, 100) to (130, 90) is (30, -10). The new position then becomes the base
  // for the next frame, so holding still gives zero.
  EXPECT_EQ(panel->TouchDist, (Vec2{30, -10}));
  EXPECT_EQ(panel->PointerOld, (Vec2{130, 90}));
  Idle(world);
  EXPECT_EQ(panel->TouchDist, (Vec2{0, 0}));
  panel->OnPointerUp(press);
  // A jump this large after the release would show at once if the panel still followed the mouse.
  raw.mousePosition = {500, 500};
  world.GetOrAddSystem<InputSystem>().QueueFrame(raw);
  world.Step(PlayerTest::kFrame);
  EXPECT_FALSE(panel->Pressed);
  EXPECT_EQ(panel->TouchDist, (Vec2{0, 0}));
}

TEST_F(TouchPadTest, PanelFollowsItsOwnFingerWhileOthersLiftAndLand) {
  Frame().Touch(0, Kind::Began, {100, 100}).Touch(1, Kind::Began, {300, 300}).Step(world);
  PointerEventData press;
  press.pointerId = 1;
  press.position = {300, 300};
  panel->OnPointerDown(press);

  // Each step: what the other fingers do, how the holding finger 1 moves, the drag expected.
  struct Case {
    const char* name;
    // -1 means that no other finger does anything in this step; the kind and value beside it are
    // then unused.
    int otherFinger;
    Kind otherKind;
    Vec2 otherValue;
    Vec2 move;
  };
  const Case cases[] = {
      {"finger 0 lifts", 0, Kind::Ended, {100, 100}, {10, 5}},
      // Finger 1 is now first in the list, its old place is empty.
      {"alone in the list", -1, Kind::Began, {}, {4, -2}},
      // A new finger takes id 0 and lands behind finger 1.
      {"finger 0 lands again", 0, Kind::Began, {50, 50}, {3, 3}},
      {"held still", -1, Kind::Began, {}, {0, 0}},
  };
  // Adds up where finger 1 should be: (300, 300), then (310, 305), (314, 303), (317, 306), and
  // unchanged in the last step.
  Vec2 at{300, 300};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frame f;
    if (c.otherFinger >= 0) f.Touch(c.otherFinger, c.otherKind, c.otherValue);
    // A zero move sends no event at all, so the finger counts as held still, not as moved by
    // nothing.
    if (c.move != Vec2{0, 0}) f.Touch(1, Kind::MoveBy, c.move);
    f.Step(world);
    at = at + c.move;
    EXPECT_EQ(panel->TouchDist, c.move);
    EXPECT_EQ(panel->PointerOld, at);
  }

  // Lifted before the release reached the panel: no jump.
  Frame().Touch(1, Kind::Ended, at).Step(world);
  Idle(world);
  // Lifting the finger does not clear Pressed. Only OnPointerUp does, and this test never calls
  // it.
  EXPECT_TRUE(panel->Pressed);
  EXPECT_EQ(panel->TouchDist, (Vec2{0, 0}));
  EXPECT_EQ(panel->PointerOld, at);
}

}  // namespace
