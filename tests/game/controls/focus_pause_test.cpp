// The pause on focus loss goes through the settings key, only where the key could be pressed,
// and never resumes by itself.
#include "controls_fixture.h"
#include "platform/input/input.h"

namespace {

using namespace Platform;
using Com::Vostrane::InputSystem::Setting_Key;

const char* kLevel = R"({"entities": [
  {"id": 1, "name": "Play", "components": [{"type": "RectTransform"}]},
  {"id": 2, "name": "Settings Key", "parent": 1, "components": [{"type": "RectTransform"},
    {"type": "Setting_Key", "fields": {"UI_All": {"entity": 1}, "UI_Setting": {"entity": 3}}}]},
  {"id": 3, "name": "Panel", "active": false, "components": [{"type": "RectTransform"}]},
  {"id": 4, "name": "Focus Pause", "components": [{"type": "Focus_Pause"}]}]})";

class FocusPauseTest : public ControlsTest::Fixture {
 protected:
  void LoseFocus() {
    InputFrame f;
    f.focusLost = true;
    Step(f);
  }
};

TEST_F(FocusPauseTest, PausesLikeTheSettingsKeyAndStaysPaused) {
  Open(kLevel);
  Input::SetCursorLocked(*world, true);
  LoseFocus();
  EXPECT_TRUE(Setting_Key::isGame_Pause);
  EXPECT_EQ(world->GetTime().TimeScale(), 0.0f);
  EXPECT_TRUE(Named("Panel")->ActiveSelf());
  EXPECT_FALSE(Named("Play")->ActiveSelf());
  EXPECT_FALSE(Input::CursorLocked(*world));
  for (int i = 0; i < 30; ++i) Step();
  EXPECT_TRUE(Setting_Key::isGame_Pause);
  EXPECT_EQ(world->GetTime().TimeScale(), 0.0f);
}

TEST_F(FocusPauseTest, NoPauseWhereTheSettingsKeyIsHidden) {
  // A game over or the escape's end hides the play controls, and the settings key with them.
  Open(kLevel);
  Named("Play")->SetActive(false);
  LoseFocus();
  EXPECT_FALSE(Setting_Key::isGame_Pause);
  EXPECT_EQ(world->GetTime().TimeScale(), 1.0f);
  EXPECT_FALSE(Named("Panel")->ActiveSelf());
}

}  // namespace
