// The controls on the shipped scenes, through input only: the pause panel's Controls page
// moves the drop key and the game drops on the new key at once; the menu and the pause panel
// played with a controller; the level (and only the level) pausing itself when the window
// loses the focus.
#include <gtest/gtest.h>

#include <string>

#include "game/controls/controls_panel.h"
#include "game/controls/pad_menu_focus.h"
#include "game/game_flow/game_manager.h"
#include "game/game_types.h"
#include "game/player/cross_input.h"
#include "game/player/setting_key.h"
#include "platform/core/entity.h"
#include "platform/core/settings_store.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/input_frame.h"
#include "platform/input/input_system.h"
#include "platform/ui/rect_transform.h"

namespace {

using namespace Platform;
using Com::Vostrane::InputSystem::Cross_Input;
using Com::Vostrane::InputSystem::Setting_Key;
using Com::Vostrane::Manager::GameManager;
using Com::Vostrane::UI::Controls_Panel;
using Com::Vostrane::UI::Pad_Menu_Focus;

class Play : public ::testing::Test {
 protected:
  void SetUp() override {
    Com::Vostrane::RegisterGameTypes();
    WorldOptions o;
    o.seeded = true;
    o.seed = 4;
    o.device.network = NetworkReachability::ViaLocalAreaNetwork;
    world = std::make_unique<World>(o);
    world->GetOrAddSystem<InputSystem>();
  }
  void TearDown() override { Setting_Key::isGame_Pause = false; }

  void Frame(InputFrame f = {}) {
    world->GetOrAddSystem<InputSystem>().QueueFrame(f);
    world->Step(1.0f / 60);
  }
  void Idle(int frames) {
    for (int i = 0; i < frames; ++i) Frame();
  }
  bool Shown(const std::string& name) {
    Entity* e = world->GetScene().FindByName(name);
    return e && e->ActiveInHierarchy();
  }
  void Click(const std::string& name) {
    Entity* e = world->GetScene().FindByName(name);
    ASSERT_NE(e, nullptr) << name;
    const Vec2 at = e->GetComponent<RectTransform>()->ScreenRect().Center();
    for (bool down : {true, false}) {
      InputFrame f;
      f.hasMousePosition = true;
      f.mousePosition = at;
      (down ? f.down : f.up).set(static_cast<size_t>(Key::Mouse0));
      Frame(f);
    }
  }
  void Press(Key k) {
    InputFrame f;
    f.down.set(static_cast<size_t>(k));
    f.up.set(static_cast<size_t>(k));
    Frame(f);
  }
  void Pad(PadButton b) {
    InputFrame f;
    f.padDown.set(static_cast<size_t>(b));
    f.padUp.set(static_cast<size_t>(b));
    Frame(f);
  }
  std::string FocusedName() {
    auto* focus = world->GetScene().FindFirst<Pad_Menu_Focus>();
    return focus && focus->Focused() ? focus->Focused()->Name() : "";
  }
  bool StartLevel() {
    world->Settings().SetString("GameMod", "Practice");
    if (!world->LoadScene("01_Level")) return false;
    for (int i = 0; i < 60 * 30; ++i) {
      if (auto* gm = world->GetScene().FindFirst<GameManager>(); gm && !gm->isCutScene && i > 0) break;
      Frame();
    }
    Idle(3);
    return true;
  }

  std::unique_ptr<World> world;
};

TEST_F(Play, TheControlsPageMovesDropToANewKeyThatWorksAtOnceAndIsStored) {
  ASSERT_TRUE(StartLevel()) << world->LastError();
  auto* in = world->GetScene().FindFirst<Cross_Input>();
  ASSERT_NE(in, nullptr);
  Press(Key::Escape);
  ASSERT_TRUE(Setting_Key::isGame_Pause);
  Idle(2);
  Click("Controls Button");
  EXPECT_TRUE(Shown("Controls Panel"));
  EXPECT_FALSE(Shown("Settings Panel"));
  Click("Drop Key Button");
  Press(Key::Q);
  EXPECT_EQ(world->Settings().GetString("DropKey", ""), "Q");
  // Escape leaves the page, the next resumes the game.
  Press(Key::Escape);
  EXPECT_TRUE(Shown("Settings Panel"));
  EXPECT_TRUE(Setting_Key::isGame_Pause);
  Press(Key::Escape);
  ASSERT_FALSE(Setting_Key::isGame_Pause);
  Idle(2);

  for (Key k : {Key::G, Key::Q}) {
    InputFrame f;
    f.down.set(static_cast<size_t>(k));
    Frame(f);
    EXPECT_EQ(in->isDropObject, k == Key::Q) << KeyName(k);
    InputFrame up;
    up.up.set(static_cast<size_t>(k));
    Frame(up);
  }
}

TEST_F(Play, TheMenuAndThePausePanelPlayWithAController) {
  ASSERT_TRUE(world->LoadScene("MainMenu")) << world->LastError();
  Idle(90);  // the start panel slides in
  EXPECT_EQ(FocusedName(), "") << "a focus shows before the pad is used";
  // The menu has nothing to pause when the window loses the focus.
  InputFrame lost;
  lost.focusLost = true;
  Frame(lost);
  EXPECT_FALSE(Setting_Key::isGame_Pause);
  EXPECT_EQ(world->GetTime().TimeScale(), 1.0f);
  // The first step shows the focus on the top-left button; right moves on along the row.
  Pad(PadButton::DPadRight);
  EXPECT_EQ(FocusedName(), "Start Practice");
  Pad(PadButton::DPadRight);
  EXPECT_EQ(FocusedName(), "Start Easy");
  Pad(PadButton::DPadLeft);
  EXPECT_EQ(FocusedName(), "Start Practice");
  Pad(PadButton::A);
  for (int i = 0; i < 180 && world->GetScene().Name() != "01_Level"; ++i) Frame();
  ASSERT_EQ(world->GetScene().Name(), "01_Level");
  EXPECT_EQ(world->Settings().GetString("GameMod", ""), "Practice");
  for (int i = 0; i < 60 * 30; ++i) {
    if (auto* gm = world->GetScene().FindFirst<GameManager>(); gm && !gm->isCutScene && i > 0) break;
    Frame();
  }
  Idle(3);

  // In play the pad's buttons are the player's: no focus. Start pauses, as Escape does.
  Pad(PadButton::DPadDown);
  EXPECT_EQ(FocusedName(), "");
  InputFrame start;
  start.padDown.set(static_cast<size_t>(PadButton::Start));
  start.down.set(static_cast<size_t>(Key::Escape));  // what the axes file maps Start onto
  start.padUp.set(static_cast<size_t>(PadButton::Start));
  start.up.set(static_cast<size_t>(Key::Escape));
  Frame(start);
  ASSERT_TRUE(Setting_Key::isGame_Pause);
  Idle(2);
  EXPECT_EQ(FocusedName(), "Controls Button") << "a pad player pausing finds no focus";
  Pad(PadButton::DPadDown);
  EXPECT_NE(FocusedName(), "Controls Button");
  // To the Controls page and back with B, then B on the panel's Back resumes.
  Pad(PadButton::DPadUp);
  Pad(PadButton::DPadUp);
  Pad(PadButton::DPadUp);
  EXPECT_EQ(FocusedName(), "Controls Button");
  Pad(PadButton::A);
  EXPECT_TRUE(Shown("Controls Panel"));
  Idle(1);
  EXPECT_EQ(FocusedName(), "Action Key Button") << "the new page has no focus";
  // A waits for a key; B cancels the wait and only that.
  Pad(PadButton::A);
  auto* page = world->GetScene().FindFirst<Controls_Panel>();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->Capturing());
  Pad(PadButton::B);
  EXPECT_FALSE(page->Capturing());
  EXPECT_TRUE(Shown("Controls Panel")) << "the B that cancelled also left the page";
  Pad(PadButton::B);
  EXPECT_TRUE(Shown("Settings Panel"));
  EXPECT_TRUE(Setting_Key::isGame_Pause);
  Idle(1);
  Pad(PadButton::B);
  EXPECT_FALSE(Setting_Key::isGame_Pause);
  EXPECT_EQ(world->GetTime().TimeScale(), 1.0f);
}

TEST_F(Play, LosingTheFocusPausesTheLevelUntilThePlayerResumes) {
  ASSERT_TRUE(StartLevel()) << world->LastError();
  InputFrame lost;
  lost.focusLost = true;
  Frame(lost);
  ASSERT_TRUE(Setting_Key::isGame_Pause);
  EXPECT_TRUE(Shown("Settings Panel"));
  EXPECT_FALSE(Input::CursorLocked(*world));
  // Coming back changes nothing by itself.
  Idle(120);
  EXPECT_TRUE(Setting_Key::isGame_Pause);
  EXPECT_EQ(world->GetTime().TimeScale(), 0.0f);
  // Lost again while paused (on the Controls page): still paused, still on that page.
  Click("Controls Button");
  Frame(lost);
  EXPECT_TRUE(Shown("Controls Panel"));
  EXPECT_TRUE(Setting_Key::isGame_Pause);
  Press(Key::Escape);
  Press(Key::Escape);
  EXPECT_FALSE(Setting_Key::isGame_Pause);
  EXPECT_EQ(world->GetTime().TimeScale(), 1.0f);
}

}  // namespace
