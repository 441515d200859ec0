// The autoplay's touch scheme: keys and mouse movement become fingers on the controls the UI
// drew, and nothing but fingers reaches the game. The game's own input state must then show
// what the keys would have given: walking, the action pulse, the held unlock, drop, crouch,
// fire, and a turn the same way as the mouse's.
#include <gtest/gtest.h>

#include <string>

#include "app/autoplay/touch_scheme.h"
#include "game/game_types.h"
#include "game/player/cross_input.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"

namespace {

using namespace Platform;
using Com::Vostrane::InputSystem::Cross_Input;

std::string Key(int id, const char* name, float x, float y, const std::string& script) {
  return "{\"id\": " + std::to_string(id) + ", \"name\": \"" + name +
         "\", \"parent\": 1, \"components\": [{\"type\": \"RectTransform\", \"fields\": {\"anchorMin\": [0, 0], "
         "\"anchorMax\": [0, 0], \"anchoredPosition\": [" +
         std::to_string(x) + ", " + std::to_string(y) + "], \"sizeDelta\": [100, 100]}}, {\"type\": \"Image\"}, " + script +
         "]}";
}

class TouchSchemeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Com::Vostrane::RegisterGameTypes();
    const std::string scene =
        R"({"scene": "Touch", "entities": [
          {"id": 1, "name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [1280, 720]}}]},
          {"id": 2, "name": "Controls", "components": [{"type": "TouchPad"},
            {"type": "Cross_Input", "fields": {"_MouseSensitivity": 5, "isMobile": true}}]},)" +
        Key(3, "Stick", 200, 200, R"({"type": "Joystick"})") + "," + Key(4, "Hot", 1000, 150, R"({"type": "Hot_Key"})") +
        "," + Key(5, "Unlock", 1150, 150, R"({"type": "Unlock_Key"})") + "," +
        Key(6, "Drop", 1000, 300, R"({"type": "Drop_Key"})") + "," +
        Key(7, "Crouch", 1150, 300, R"({"type": "Crouch_Key"})") + "," + Key(8, "Fire", 1000, 450, R"({"type": "Fire_Key"})") +
        "]}";
    WorldOptions o;
    o.headless = true;
    world = std::make_unique<World>(o);
    world->GetOrAddSystem<InputSystem>().SetMobile(true);
    ASSERT_TRUE(world->LoadSceneFromText(scene, "touch")) << world->LastError();
    in = world->GetScene().FindFirst<Cross_Input>();
    ASSERT_NE(in, nullptr);
    Send({});
  }

  // One frame through the scheme; what goes to the game must be fingers only.
  void Send(InputFrame f) {
    touch.Translate(*world, f);
    EXPECT_TRUE(f.down.none() && f.up.none() && f.mouseDelta == Vec2{} && !f.hasMousePosition);
    world->GetOrAddSystem<InputSystem>().QueueFrame(f);
    world->Step(1.0f / 60);
  }
  void Press(Platform::Key k, bool down) {
    InputFrame f;
    (down ? f.down : f.up).set(static_cast<size_t>(k));
    Send(f);
  }
  void Look(Vec2 d) {
    InputFrame f;
    f.mouseDelta = d;
    Send(f);
  }

  std::unique_ptr<World> world;
  Cross_Input* in = nullptr;
  App::Autoplay::TouchScheme touch;
};

TEST_F(TouchSchemeTest, KeysAndMouseBecomeTheControlsTheyStandFor) {
  // W: the thumb pushes the stick all the way up.
  Press(Platform::Key::W, true);
  for (int i = 0; i < 3; ++i) Send({});
  EXPECT_NEAR(in->_MoveValue().y, 1.0f, 1e-3f);
  Press(Platform::Key::W, false);
  Send({});
  EXPECT_NEAR(in->_MoveValue().y, 0.0f, 1e-3f);

  // Taps: each key gives its pulse once, within a few frames.
  struct Tap {
    Platform::Key key;
    bool Cross_Input::*flag;
  };
  const Tap taps[] = {{Platform::Key::F, &Cross_Input::isHotKey},
                      {Platform::Key::G, &Cross_Input::isDropObject},
                      {Platform::Key::Mouse0, &Cross_Input::isFire}};
  for (const Tap& t : taps) {
    SCOPED_TRACE(KeyName(t.key));
    Press(t.key, true);
    int pulses = in->*t.flag ? 1 : 0;
    Press(t.key, false);
    for (int i = 0; i < 4; ++i) {
      pulses += in->*t.flag ? 1 : 0;
      Send({});
    }
    EXPECT_EQ(pulses, 1);
  }

  // Left Control toggles the crouch through the crouch key.
  const bool crouched = in->isCrouch;
  Press(Platform::Key::LeftControl, true);
  Press(Platform::Key::LeftControl, false);
  for (int i = 0; i < 3; ++i) Send({});
  EXPECT_NE(in->isCrouch, crouched);

  // F held: the unlock key is held as long.
  Press(Platform::Key::F, true);
  for (int i = 0; i < 5; ++i) Send({});
  EXPECT_TRUE(in->isUnloackKey);
  Press(Platform::Key::F, false);
  Send({});
  EXPECT_FALSE(in->isUnloackKey);

  // Mouse movement: the look finger turns the same way.
  for (float dir : {1.0f, -1.0f}) {
    float turned = 0;
    for (int i = 0; i < 4; ++i) {
      Look({10 * dir, 5 * dir});
      turned += in->_Mouse.x;
      EXPECT_TRUE(in->_Mouse.x * dir >= 0 && in->_Mouse.y * dir >= 0) << in->_Mouse.x << ", " << in->_Mouse.y;
    }
    EXPECT_GT(turned * dir, 0);
  }

  InputFrame last;
  touch.LiftAll(last);
  EXPECT_FALSE(touch.Holding());
  EXPECT_FALSE(last.touches.empty());
}

}  // namespace
