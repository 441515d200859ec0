// The front-end buttons: mode texts, scene fade-outs, the home button's pause release, the
// addresses opened without a shell, and quitting.
#include "frontend_fixture.h"

#include "game/frontend/btn_extreme.h"
#include "game/frontend/btn_home.h"
#include "game/frontend/contact_btn.h"
#include "game/frontend/exit.h"
#include "game/frontend/more_game.h"
#include "game/frontend/start_game.h"
#include "game/frontend/store_links.h"
#include "game/player/setting_key.h"
#include "platform/core/scene.h"
#include "platform/device/url_opener.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_event_data.h"

namespace {

using namespace Platform;
using namespace Com::Vostrane::UI;
using Com::Vostrane::InputSystem::Setting_Key;
using FrontendTest::Fixture;

// `fields` follows UI_Effect inside the same object, so it is either empty or starts with a comma.
// The cover begins fully transparent, which lets a test read the fade from its alpha.
std::string ButtonScene(const std::string& type, const std::string& fields, bool internetCheck = false) {
  std::string s = R"({"entities": [
    {"id": 1, "name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}]},
    {"id": 2, "name": "Cover", "parent": 1, "components": [{"type": "RectTransform"},
      {"type": "Image", "fields": {"color": [0, 0, 0, 0]}}]},
    {"id": 3, "name": "Button", "parent": 1, "components": [{"type": "RectTransform"}, {"type": "Image"},
      {"type": ")" + type + R"(", "fields": {"UI_Effect": {"asset": "UI_Effect"})" + fields + R"(}}]})";
  if (internetCheck) s += R"(, {"id": 4, "name": "Check", "components": [{"type": "Check_Internet"}]})";
  return s + "]}";
}

// Fits the buttons that call their cover s_TR_Image. BTN_Home names that field TR_Image, so its
// test spells the fields out.
const std::string kLoad = R"(, "s_Load_Scene": {"asset": "Load_Scene"}, "s_TR_Image": {"entity": 2})";

// Opens a scene with one button, clicks it through its base class and reads the cover, so a test
// differs mainly in the button type and its fields.
class ButtonsTest : public Fixture {
 protected:
  void Open(const std::string& type, const std::string& fields, bool internetCheck = false) {
    Load(ButtonScene(type, fields, internetCheck));
    // Scenes that do not refer to the loader skip this. The others get a transition of half a
    // second, 30 frames; a test wanting another length sets it after Open.
    if (world.Assets().FindLoaded("Load_Scene")) Loader().Scene_Transaction_Timer = 0.5f;
    Step();
  }
  Script* Button() {
    for (auto* s : Named("Button")->GetComponents<Script>())
      if (dynamic_cast<UI_BUTTON_BASE_CLASS*>(s)) return s;
    return nullptr;
  }
  // Calls the handler directly, with no hit test or pointer position involved. Open has to come
  // first, as Button returns null without a button script.
  void Click() { Button()->OnPointerClick(PointerEventData{}); }
  float CoverAlpha() { return Named("Cover")->GetComponent<Image>()->GetColor().a; }
  // Both the pause flag and the spawn function are static and outlive the world. The spawn
  // function also captures a local of its test by reference, so it must not stay set.
  void TearDown() override {
    Setting_Key::isGame_Pause = false;
    Url::SetSpawnFunction(nullptr);
  }
};

TEST(StartGameModes, PracticeWinsThenHardElseEasy) {
  struct Case {
    bool practice, hard;
    const char* mode;
  };
  // With both flags set the answer is still Practice, so the practice flag is the one that decides
  // first.
  for (Case c : {Case{true, true, "Practice"}, Case{true, false, "Practice"}, Case{false, true, "Hard"},
                 Case{false, false, "Easy"}})
    EXPECT_STREQ(StartGame::ModeText(c.practice, c.hard), c.mode) << c.practice << c.hard;
}

TEST_F(ButtonsTest, StartWritesTheModeAndFadesToTheLevel) {
  Open("StartGame", kLoad + R"(, "isPractice": false, "isHard": true)");
  Click();
  EXPECT_EQ(world.Settings().GetString("GameMod", ""), "Hard");
  EXPECT_EQ(OneShots().size(), 1u) << "the press effect's click";
  // Halfway through the 30 frames the cover is partly opaque. At frame 28 it is above 0.99, where
  // a linear fade would have reached about 0.93, and frame 31 is past the end.
  Step(15);
  EXPECT_GT(CoverAlpha(), 0.5f);
  EXPECT_LT(CoverAlpha(), 1.0f);
  Step(13);
  EXPECT_EQ(world.GetScene().Name(), "fixture") << "loads only once the cover is opaque";
  EXPECT_GT(CoverAlpha(), 0.99f);
  Step(3);
  EXPECT_EQ(world.GetScene().Name(), "01_Level");
}

TEST_F(ButtonsTest, AZeroTransitionLoadsOnTheNextFrame) {
  Open("StartGame", kLoad + R"(, "isPractice": true)");
  // Has to follow Open, which sets the transition to half a second.
  Loader().Scene_Transaction_Timer = 0;
  Click();
  EXPECT_EQ(world.GetScene().Name(), "fixture");
  world.Step(FrontendTest::kFrame);
  EXPECT_EQ(world.GetScene().Name(), "01_Level");
  EXPECT_EQ(world.Settings().GetString("GameMod", ""), "Practice");
}

TEST_F(ButtonsTest, ExtremeAlwaysWritesHardAndLoadsItsOwnScene) {
  Open("BTN_Extreme", kLoad + R"(, "Scene_Name": "MainMenu")");
  // A different mode is stored beforehand, so finding Hard afterwards proves that the click wrote
  // it.
  world.Settings().SetString("GameMod", "Practice");
  Click();
  EXPECT_EQ(world.Settings().GetString("GameMod", ""), "Hard");
  Step(28);
  EXPECT_EQ(world.GetScene().Name(), "fixture");
  Step(3);
  EXPECT_EQ(world.GetScene().Name(), "MainMenu");
}

TEST_F(ButtonsTest, HomeClearsThePauseSoTimeRunsAndTheMenuLoads) {
  // The internet check is added because it turns the pause flag into a time scale of 0, and back
  // into 1 once the flag is cleared.
  Open("BTN_Home", R"(, "s_Load_Scene": {"asset": "Load_Scene"}, "TR_Image": {"entity": 2})", true);
  Setting_Key::isGame_Pause = true;
  Step();
  EXPECT_EQ(world.GetTime().TimeScale(), 0.0f);
  Click();
  EXPECT_FALSE(Setting_Key::isGame_Pause);
  // The transition takes 30 frames; ten more leave room for time to start again and the scene to
  // load.
  Step(40);
  EXPECT_EQ(world.GetScene().Name(), "MainMenu");
}

TEST_F(ButtonsTest, ContactAndMoreGamesOpenTheirAddressAsOneArgument) {
  std::vector<std::vector<std::string>> spawned;
  // Records the argument list and reports success, so no program is started.
  Url::SetSpawnFunction([&](const std::vector<std::string>& argv) {
    spawned.push_back(argv);
    return true;
  });
  // The raw string needs its own delimiter because the address ends in a bracket followed by a
  // quote, which would close a plain one. A shell would act on the semicolon and the `$(x)`; here
  // they must arrive unchanged.
  Open("Contact_BTN", R"~(, "URL": "mailto:someone@example.com?subject=a;b $(x)")~");
  Click();
  ASSERT_EQ(spawned.size(), 1u);
  EXPECT_EQ(spawned[0], (std::vector<std::string>{Url::OpenerProgram(), "mailto:someone@example.com?subject=a;b $(x)"}));

  // An empty contact address falls back to the build's.
  Named("Button")->GetComponent<Contact_BTN>()->URL.clear();
  Click();
  ASSERT_EQ(spawned.size(), 2u);
  EXPECT_EQ(spawned[1].back(), Store_Links::Contact());

  Open("MoreGame", "");
  Click();
  ASSERT_EQ(spawned.size(), 3u);
  EXPECT_EQ(spawned[2].back(), Store_Links::More_Games());
  // The built-in addresses also have to pass the opener's own check.
  EXPECT_TRUE(Url::IsAllowed(Store_Links::More_Games()));
  EXPECT_TRUE(Url::IsAllowed(Store_Links::Contact()));
}

TEST_F(ButtonsTest, ExitQuitsAfterItsPressEffectStarted) {
  Open("Exit", "");
  EXPECT_FALSE(world.QuitRequested());
  Click();
  // The click merely requests the quit; the world is still there, so the press sound can be
  // counted afterwards.
  EXPECT_TRUE(world.QuitRequested());
  EXPECT_EQ(OneShots().size(), 1u);
}

}  // namespace
