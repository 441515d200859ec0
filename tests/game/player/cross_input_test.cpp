/*
 * Feeds scripted key, mouse and touch frames into Cross_Input and checks the flags and axes it
 * publishes for the rest of the game. Each test loads the same small control scene in either
 * computer or mobile form, steps the world frame by frame and reads the fields after each step.
 * Key flags come in three kinds: pulses that last one frame, flags that follow a held key, and
 * toggles. Look input is scaled into _Mouse, while the raw mouse axes stay in _Mouse_X and
 * _Mouse_Y.
 */
#include <gtest/gtest.h>

#include "game/player/cross_input.h"
#include "game/player/hot_key.h"
#include "game/player/touch_pad.h"
#include "game/player/unlock_key.h"
#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/ui/joystick.h"
#include "player_fixture.h"

namespace {

using namespace Platform;
using Com::Vostrane::InputSystem::Cross_Input;
using Com::Vostrane::InputSystem::TouchPad;
using PlayerTest::Frame;
using PlayerTest::Idle;
using Kind = TouchEvent::Kind;

// Ids 2 and 3 are fixed because the hidden-key test looks those entities up by number. The
// settings are pasted in as JSON text, so the bool has to become the word true or false.
std::string ControlsScene(bool mobile, float sensitivity) {
  return R"({"entities": [
    {"id": 1, "name": "Controls", "components": [
      {"type": "TouchPad"},
      {"type": "Cross_Input", "fields": {"isMobile": )" + std::string(mobile ? "true" : "false") +
         R"(, "_MouseSensitivity": )" + std::to_string(sensitivity) + R"(}}]},
    {"id": 2, "name": "Hot", "components": [{"type": "Hot_Key"}]},
    {"id": 3, "name": "Unlock", "components": [{"type": "Unlock_Key"}]},
    {"id": 4, "name": "Stick", "components": [{"type": "Joystick"}]}
  ]})";
}

// Holds one world per test. Tests that loop over settings build a fresh World in each pass, so no
// key or flag state carries over.
class CrossInputTest : public ::testing::Test {
 protected:
  void Load(bool mobile, float sensitivity = 1.0f) {
    // The scene text names components by type, so the types have to be registered before it is
    // loaded.
    Com::Vostrane::RegisterGameTypes();
    ASSERT_TRUE(world.LoadSceneFromText(ControlsScene(mobile, sensitivity), "controls")) << world.LastError();
    in = world.GetScene().FindFirst<Cross_Input>();
    ASSERT_NE(in, nullptr);
  }
  World world{PlayerTest::Options()};
  Cross_Input* in = nullptr;
};

// The scene text sets none of these links, and no frame has run yet, so they must be filled during
// loading.
TEST_F(CrossInputTest, FindsItsPartnersWhenCreated) {
  Load(false);
  EXPECT_EQ(in->s_Touch_Field.Get(), world.GetScene().FindFirst<TouchPad>());
  EXPECT_NE(in->s_Hot_Key.Get(), nullptr);
  EXPECT_NE(in->s_Unlock_Key.Get(), nullptr);
}

TEST_F(CrossInputTest, HeldFGivesOnePulseAndAHeldUnlock) {
  Load(false);
  Frame().Down(Key::F).Step(world);
  EXPECT_TRUE(in->isHotKey);
  EXPECT_TRUE(in->isUnloackKey);
  // F is never released in this loop, so the pulse has to end by itself while the unlock flag
  // stays up.
  for (int i = 0; i < 3; ++i) {
    Idle(world);
    EXPECT_FALSE(in->isHotKey);
    EXPECT_TRUE(in->isUnloackKey);
  }
  Frame().Up(Key::F).Step(world);
  EXPECT_FALSE(in->isHotKey);
  EXPECT_FALSE(in->isUnloackKey);
}

TEST_F(CrossInputTest, DropAndFireArePulses) {
  Load(false);
  Frame().Down(Key::G).Down(Key::Mouse0).Step(world);
  EXPECT_TRUE(in->isDropObject);
  EXPECT_TRUE(in->isFire);
  // Neither key has been released here, so the flags drop because the press is a frame old.
  Idle(world);
  EXPECT_FALSE(in->isDropObject);
  EXPECT_FALSE(in->isFire);
}

TEST_F(CrossInputTest, ControlTogglesCrouchAndLeavesRunAlone) {
  Load(false);
  in->isRun = true;
  Frame().Down(Key::LeftControl).Step(world);
  EXPECT_TRUE(in->isCrouch);
  // Releasing the key must not undo the toggle. Only the next press turns crouch off.
  Frame().Up(Key::LeftControl).Step(world);
  EXPECT_TRUE(in->isCrouch);
  Frame().Down(Key::LeftControl).Step(world);
  EXPECT_FALSE(in->isCrouch);
  EXPECT_TRUE(in->isRun);
}

TEST_F(CrossInputTest, TimeScaleOtherThanOneFreezesEveryField) {
  // Half speed is tested beside a full pause because any scale other than one must freeze the
  // fields, not just zero.
  for (float scale : {0.5f, 0.0f}) {
    SCOPED_TRACE(scale);
    World w{PlayerTest::Options()};
    Com::Vostrane::RegisterGameTypes();
    ASSERT_TRUE(w.LoadSceneFromText(ControlsScene(false, 1.0f), "controls"));
    Cross_Input* ci = w.GetScene().FindFirst<Cross_Input>();
    Frame().Down(Key::F).Axis("Horizontal", 0.5f).Axis("Mouse X", 3.0f).Step(w);
    ASSERT_TRUE(ci->isHotKey);
    w.GetTime().SetTimeScale(scale);
    Frame().Up(Key::F).Down(Key::LeftControl).Axis("Horizontal", -1.0f).Axis("Mouse X", 0.0f).Step(w);
    Idle(w, 3);
    EXPECT_TRUE(ci->isHotKey);
    EXPECT_TRUE(ci->isUnloackKey);
    EXPECT_FALSE(ci->isCrouch);
    EXPECT_FLOAT_EQ(ci->_Horizontal, 0.5f);
    EXPECT_FLOAT_EQ(ci->_Mouse_X, 3.0f);
    w.GetTime().SetTimeScale(1.0f);
    // F was released during the freeze. The first frame at normal scale has to notice that and
    // clear both flags.
    Idle(w);
    EXPECT_FALSE(ci->isHotKey);
    EXPECT_FALSE(ci->isUnloackKey);
  }
}

TEST_F(CrossInputTest, MoveValueClampsEachAxis) {
  Load(false);
  struct Case {
    float h, v, wantH, wantV;
  };
  // Each axis is cut to -1..1 separately: (1.7, -3) becomes (1, -1). The vector is not normalised,
  // so the diagonal (-1, 1) comes back unchanged.
  const Case cases[] = {{1.7f, -3.0f, 1.0f, -1.0f}, {0.4f, -0.25f, 0.4f, -0.25f}, {-1.0f, 1.0f, -1.0f, 1.0f}};
  for (const Case& c : cases) {
    in->_Horizontal = c.h;
    in->_Vertical = c.v;
    EXPECT_EQ(in->_MoveValue(), (Vec2{c.wantH, c.wantV}));
  }
}

TEST_F(CrossInputTest, ComputerLookIsMouseTimesSensitivityTimesFixedStep) {
  for (float sensitivity : {0.0f, 2.0f}) {
    SCOPED_TRACE(sensitivity);
    World w{PlayerTest::Options()};
    Com::Vostrane::RegisterGameTypes();
    ASSERT_TRUE(w.LoadSceneFromText(ControlsScene(false, sensitivity), "controls"));
    Cross_Input* ci = w.GetScene().FindFirst<Cross_Input>();
    Frame().Axis("Mouse X", 10.0f).Axis("Mouse Y", -4.0f).Axis("Horizontal", 0.25f).Axis("Vertical", 1.0f).Step(w);
    // Taken from the world so the expectation follows its setting. With a 0.02 s step and
    // sensitivity 2, a mouse X of 10 gives 10 * 2 * 0.02 = 0.4.
    const float step = w.GetTime().FixedDeltaTime();
    EXPECT_FLOAT_EQ(ci->_Mouse_X, 10.0f);
    EXPECT_FLOAT_EQ(ci->_Mouse_Y, -4.0f);
    EXPECT_FLOAT_EQ(ci->_Mouse.x, 10.0f * sensitivity * step);
    EXPECT_FLOAT_EQ(ci->_Mouse.y, -4.0f * sensitivity * step);
    EXPECT_FLOAT_EQ(ci->_Horizontal, 0.25f);
    EXPECT_FLOAT_EQ(ci->_Vertical, 1.0f);
  }
}

TEST_F(CrossInputTest, MobileLookFollowsTheLookFingerOnly) {
  for (float sensitivity : {0.0f, 3.0f}) {
    SCOPED_TRACE(sensitivity);
    World w{PlayerTest::Options()};
    Com::Vostrane::RegisterGameTypes();
    ASSERT_TRUE(w.LoadSceneFromText(ControlsScene(true, sensitivity), "controls"));
    Cross_Input* ci = w.GetScene().FindFirst<Cross_Input>();
    TouchPad* pad = w.GetScene().FindFirst<TouchPad>();
    // A marker value: it must still be there after the touch frames, which shows that the mobile
    // path does not write this field.
    ci->_Mouse_X = 9.0f;
    Frame().Touch(0, Kind::Began, {1000, 300}).Step(w);
    Frame().Touch(0, Kind::MoveBy, {12, -6}).Step(w);
    const float step = w.GetTime().FixedDeltaTime();
    EXPECT_EQ(pad->lookInput, (Vec2{12, -6}));
    // With sensitivity 3 and a 0.02 s step, the 12 pixel drag gives 12 * 3 * 0.02 = 0.72.
    EXPECT_FLOAT_EQ(ci->_Mouse.x, 12.0f * sensitivity * step);
    EXPECT_FLOAT_EQ(ci->_Mouse.y, -6.0f * sensitivity * step);
    // The mouse fields belong to the computer scheme.
    EXPECT_FLOAT_EQ(ci->_Mouse_X, 9.0f);

    Frame().Touch(0, Kind::Ended, {1012, 294}).Step(w);
    Idle(w);
    EXPECT_EQ(pad->rightFingerId, -1);
    // The pad keeps its last drag after the finger lifts, so a reader must also check the finger
    // id. Otherwise the view would go on turning.
    EXPECT_EQ(pad->lookInput, (Vec2{12, -6}));
    EXPECT_EQ(ci->_Mouse, (Vec2{0, 0}));
  }
}

TEST_F(CrossInputTest, MobileLetsGoOfFlagsOfHiddenKeys) {
  Load(true);
  // Set by hand because no key is pressed. It survives while the unlock key is shown, so hiding
  // the key is what clears it.
  in->isUnloackKey = true;
  Idle(world);
  EXPECT_TRUE(in->isUnloackKey);
  world.GetScene().FindById(3)->SetActive(false);
  Idle(world);
  EXPECT_FALSE(in->isUnloackKey);
  // A shown action key writes its own pulse each frame; hidden, only the input state clears it.
  world.GetScene().FindById(2)->SetActive(false);
  in->isHotKey = true;
  Idle(world);
  EXPECT_FALSE(in->isHotKey);
}

TEST_F(CrossInputTest, MobileFindsAMissingJoystickAndKeepsTheAxesMeanwhile) {
  Load(true);
  // The scene has a joystick, but it is not linked at load. The first mobile frame finds it and
  // leaves the axes alone, and the second reads it.
  ASSERT_EQ(in->c_JoyStick.Get(), nullptr);
  in->_Horizontal = 0.3f;
  in->_Vertical = -0.6f;
  Idle(world);
  EXPECT_EQ(in->c_JoyStick.Get(), world.GetScene().FindFirst<Joystick>());
  EXPECT_FLOAT_EQ(in->_Horizontal, 0.3f);
  EXPECT_FLOAT_EQ(in->_Vertical, -0.6f);
  // From then on the (idle) stick drives the axes.
  Idle(world);
  EXPECT_FLOAT_EQ(in->_Horizontal, 0.0f);
  EXPECT_FLOAT_EQ(in->_Vertical, 0.0f);
}

}  // namespace
