// The on-screen keys: one-frame pulses whatever the script order, the held unlock key, the
// crouch key's sprites, and the settings and back keys' pause, by click and by Escape.
#include <gtest/gtest.h>

#include "game/player/back_key.h"
#include "game/player/cross_input.h"
#include "game/player/crouch_key.h"
#include "game/player/drop_key.h"
#include "game/player/fire_key.h"
#include "game/player/hot_key.h"
#include "game/player/setting_key.h"
#include "game/player/unlock_key.h"
#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_event_data.h"
#include "player_fixture.h"

namespace {

using namespace Platform;
using namespace Com::Vostrane::InputSystem;
using PlayerTest::Frame;
using PlayerTest::Idle;

// A bare run of entities without the enclosing brackets, so Scene can put the controls on either
// side of it. The keys 11 to 16 sit under Play (10) and the back key sits under Panel (20), which
// starts inactive. Both pause keys refer to those two ids, so renumbering an entity means changing
// the references as well.
const char* kKeys = R"(
    {"id": 10, "name": "Play", "components": [{"type": "RectTransform"}]},
    {"id": 11, "name": "Fire", "parent": 10, "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Fire_Key"}]},
    {"id": 12, "name": "Hot", "parent": 10, "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Hot_Key"}]},
    {"id": 13, "name": "Drop", "parent": 10, "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Drop_Key"}]},
    {"id": 14, "name": "Unlock", "parent": 10, "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Unlock_Key"}]},
    {"id": 15, "name": "Crouch", "parent": 10, "components": [{"type": "RectTransform"},
      {"type": "Image", "fields": {"sprite": "icon_stand"}},
      {"type": "Crouch_Key", "fields": {"_Stand_Image": "icon_stand", "_Crouch_Image": "icon_crouch"}}]},
    {"id": 16, "name": "Settings", "parent": 10, "components": [{"type": "RectTransform"}, {"type": "Image"},
      {"type": "Setting_Key", "fields": {"UI_All": {"entity": 10}, "UI_Setting": {"entity": 20}}}]},
    {"id": 20, "name": "Panel", "active": false, "components": [{"type": "RectTransform"}]},
    {"id": 21, "name": "Back", "parent": 20, "components": [{"type": "RectTransform"}, {"type": "Image"},
      {"type": "Back_Key", "fields": {"UI_All": {"entity": 10}, "UI_Setting": {"entity": 20}}}]})";

// The keys before or after the input state, to show the pulses do not hang on script order.
std::string Scene(bool mobile, bool keysFirst) {
  // The raw string stops after isMobile so that a bare true or false can be joined on; the closing
  // text then ends the fields, the component, the component list and the entity, in that order.
  std::string controls = R"({"id": 1, "name": "Controls", "components": [{"type": "TouchPad"},
      {"type": "Cross_Input", "fields": {"_MouseSensitivity": 5, "isMobile": )" + std::string(mobile ? "true" : "false") + "}}]}";
  // The comma goes between the two parts in both orders, because JSON allows none after the last
  // element.
  return std::string(R"({"entities": [)") + (keysFirst ? std::string(kKeys) + ",\n" + controls : controls + "," + kKeys) +
         "]}";
}

class KeysTest : public ::testing::Test {
 protected:
  // A test may call this more than once, so the input state is looked up again after each load
  // instead of being kept from the scene before.
  void Load(bool mobile, bool keysFirst = false) {
    Com::Vostrane::RegisterGameTypes();
    ASSERT_TRUE(world.LoadSceneFromText(Scene(mobile, keysFirst), "keys")) << world.LastError();
    in = world.GetScene().FindFirst<Cross_Input>();
    Idle(world);
  }
  // The pause flag is static and outlives the world of a single test. A test that ends while
  // paused would otherwise hand its pause on to the next one.
  void TearDown() override { Setting_Key::isGame_Pause = false; }
  // Gives the first component of type T in entity order, or null. Each key type occurs once in
  // kKeys, so the first match is the only one. The name does not get in the way of Key::Escape and
  // the like, since a name before :: is never looked up as a function.
  template <class T>
  T* Key() {
    for (auto& e : world.GetScene().Entities())
      if (auto* k = e->GetComponent<T>()) return k;
    return nullptr;
  }
  // Has to find inactive entities as well: the tests ask for Play and Panel while these are
  // switched off.
  Entity* Named(const char* name) {
    for (auto& e : world.GetScene().Entities())
      if (e->Name() == name) return e.get();
    return nullptr;
  }
  World world{PlayerTest::Options()};
  Cross_Input* in = nullptr;
  // A default event is enough for every press, as the tests call the handlers directly and no
  // pointer position has to hit a key.
  PointerEventData ev;
};

TEST_F(KeysTest, PulseKeysGiveOneFramePerPressInEitherScriptOrder) {
  for (bool keysFirst : {false, true}) {
    SCOPED_TRACE(keysFirst ? "keys before the input state" : "keys after the input state");
    world.GetTime().SetTimeScale(1);
    Load(true, keysFirst);
    struct Case {
      const char* what;
      std::function<void()> press;
      // A pointer to member lets one loop read a different flag of the same input state for each
      // key.
      bool Cross_Input::*flag;
    };
    // Fire and action respond to a click, drop responds to the press itself. Each lambda looks its
    // key up when called, so it finds the one in the scene just loaded.
    const Case cases[] = {
        {"fire", [&] { Key<Fire_Key>()->OnPointerClick(ev); }, &Cross_Input::isFire},
        {"action", [&] { Key<Hot_Key>()->OnPointerClick(ev); }, &Cross_Input::isHotKey},
        {"drop", [&] { Key<Drop_Key>()->OnPointerDown(ev); }, &Cross_Input::isDropObject},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // Two presses within one frame merge into one request.
      c.press();
      c.press();
      int frames = 0;
      // Five frames are counted instead of checking the first, since script order may decide in
      // which frame the pulse shows. A lost pulse would count 0, a flag that sticks up to 5, and
      // two unmerged presses 2.
      for (int i = 0; i < 5; ++i) {
        Idle(world);
        frames += in->*c.flag ? 1 : 0;
      }
      EXPECT_EQ(frames, 1);
    }
  }
}

TEST_F(KeysTest, InTheComputerSchemeAFireClickLeavesOnlyARequest) {
  Load(false);
  Key<Fire_Key>()->OnPointerClick(ev);
  Idle(world, 3);
  EXPECT_FALSE(in->isFire);
  // The request outlasts three frames because nothing takes it up in this scheme, while isFire
  // stays false.
  EXPECT_TRUE(Key<Fire_Key>()->isCalled);
  Frame().Down(Key::Mouse0).Step(world);
  EXPECT_TRUE(in->isFire) << "the mouse button still fires";
}

TEST_F(KeysTest, UnlockIsHeldFromPressToReleaseAndLetsGoWhenHidden) {
  Load(true);
  auto* unlock = Key<Unlock_Key>();
  unlock->OnPointerDown(ev);
  Idle(world, 3);
  EXPECT_TRUE(in->isUnloackKey);
  unlock->OnPointerUp(ev);
  // Release is read without a step in between, so OnPointerUp itself must clear the flag. Hiding
  // the key, below, is allowed one frame to do so.
  EXPECT_FALSE(in->isUnloackKey);
  unlock->OnPointerDown(ev);
  Named("Unlock")->SetActive(false);
  Idle(world);
  EXPECT_FALSE(in->isUnloackKey) << "hidden while held: the next mobile step lets go";
}

TEST_F(KeysTest, AHiddenActionKeyDropsItsPulse) {
  Load(true);
  // The flag is set by hand, with no press on the key, so the hidden key alone must be what makes
  // the step clear it.
  in->isHotKey = true;
  Named("Hot")->SetActive(false);
  Idle(world);
  EXPECT_FALSE(in->isHotKey);
}

TEST_F(KeysTest, CrouchKeyShowsThePostureAfterEachPress) {
  Load(false);
  auto* crouch = Key<Crouch_Key>();
  auto* image = Named("Crouch")->GetComponent<Image>();
  crouch->OnPointerDown(ev);
  EXPECT_TRUE(in->isCrouch);
  EXPECT_EQ(image->Sprite().name, "icon_crouch");
  crouch->OnPointerDown(ev);
  EXPECT_FALSE(in->isCrouch);
  EXPECT_EQ(image->Sprite().name, "icon_stand");
  // Left Control toggles the posture but not the sprite.
  Frame().Down(Key::LeftControl).Step(world);
  EXPECT_TRUE(in->isCrouch);
  EXPECT_EQ(image->Sprite().name, "icon_stand");
}

TEST_F(KeysTest, SettingsThenBackRestoresTimeAndControls) {
  Load(true);
  Key<Setting_Key>()->OnPointerClick(ev);
  EXPECT_EQ(world.GetTime().TimeScale(), 0.0f);
  EXPECT_TRUE(Setting_Key::isGame_Pause);
  EXPECT_FALSE(Named("Play")->ActiveSelf());
  EXPECT_TRUE(Named("Panel")->ActiveSelf());
  EXPECT_FALSE(Input::CursorLocked(world));
  // Time stands still here but frames go on, and the back key must still work after them.
  Idle(world, 3);
  Key<Back_Key>()->OnPointerClick(ev);
  EXPECT_EQ(world.GetTime().TimeScale(), 1.0f);
  EXPECT_FALSE(Setting_Key::isGame_Pause);
  EXPECT_TRUE(Named("Play")->ActiveSelf());
  EXPECT_FALSE(Named("Panel")->ActiveSelf());
}

TEST_F(KeysTest, EscapePausesAndTheNextEscapeResumesWithTheCursorLockedAgain) {
  Load(false);
  Idle(world);
  EXPECT_TRUE(Input::CursorLocked(world));
  // Press and release fall in one frame, a complete tap. The settings key opens the panel holding
  // the back key during that same step, so this shows that one tap is not taken by both.
  Frame().Down(Key::Escape).Up(Key::Escape).Step(world);
  EXPECT_TRUE(Setting_Key::isGame_Pause) << "one Escape is not also the back key";
  EXPECT_EQ(world.GetTime().TimeScale(), 0.0f);
  EXPECT_FALSE(Input::CursorLocked(world));
  Idle(world, 2);
  EXPECT_FALSE(Input::CursorLocked(world)) << "the panel's controls need the pointer";
  Frame().Down(Key::Escape).Up(Key::Escape).Step(world);
  EXPECT_FALSE(Setting_Key::isGame_Pause) << "and the back key is not also the settings key";
  EXPECT_EQ(world.GetTime().TimeScale(), 1.0f);
  // The lock is checked one frame after the resume, not in the frame of the Escape itself.
  Idle(world);
  EXPECT_TRUE(Input::CursorLocked(world));
}

TEST_F(KeysTest, WhilePausedTheTouchControlsMoveNothing) {
  Load(true);
  Frame().Touch(3, TouchEvent::Kind::Began, Vec2{1000, 300}).Step(world);
  Frame().Touch(3, TouchEvent::Kind::MoveBy, Vec2{40, 10}).Step(world);
  // Makes sure the finger really turned the look before the pause; with a zero value the
  // comparisons below would prove little.
  ASSERT_GT(in->_Mouse.x, 0.0f);
  Key<Setting_Key>()->OnPointerClick(ev);
  // The value must stay as it was at the pause. It is neither reset to zero nor moved by the
  // finger, which keeps dragging by (80, -30) each frame.
  const Vec2 look = in->_Mouse;
  for (int i = 0; i < 5; ++i) {
    Frame().Touch(3, TouchEvent::Kind::MoveBy, Vec2{80, -30}).Step(world);
    EXPECT_EQ(in->_Mouse, look);
  }
}

}  // namespace
