// The pad's focus on a fixture menu: nothing shows until the pad is used; the d-pad and the
// stick move to the nearest button that way, skipping covered ones; a held stick repeats after
// a pause; A clicks the focused button, B the one captioned "Back"; when the focused button goes
// the focus moves on, unless the mouse took over; in play (cursor locked) the pad is left alone.
#include "controls_fixture.h"
#include "game/controls/pad_menu_focus.h"
#include "platform/core/type_registry.h"
#include "platform/input/input.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_event_data.h"

namespace {

using namespace Platform;
using Com::Vostrane::UI::Pad_Menu_Focus;

class Click_Count : public Script {
 public:
  int clicks = 0;
  void OnPointerClick(const PointerEventData&) override { ++clicks; }
};

std::string Button(int id, const char* name, int x, int y, const char* extra = "") {
  return std::string(R"({"id": )") + std::to_string(id) + R"(, "name": ")" + name + R"(", "parent": 1, "components": [
      {"type": "RectTransform", "fields": {"anchoredPosition": [)" + std::to_string(x) + ", " + std::to_string(y) +
         R"(], "sizeDelta": [200, 80]}},
      {"type": "Image", "fields": {"color": [0.5, 0.2, 0.2, 1]}}, {"type": "Click_Count"}]}, )" + extra;
}

std::string Menu() {
  return R"({"entities": [
    {"id": 1, "name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [1280, 720]}},
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1]}}]},
    )" + Button(2, "Left", -300, 100) + Button(3, "Middle", 0, 100) + Button(4, "Right", 300, 100) +
         Button(5, "Low", 0, -100) + Button(6, "Covered", 300, -100) + Button(7, "Back", -300, -100) +
         R"({"id": 8, "name": "Back Text", "parent": 7, "components": [{"type": "RectTransform"},
         {"type": "TextLabel", "fields": {"text": "Back"}}]},
    {"id": 9, "name": "Cover", "parent": 1, "components": [
      {"type": "RectTransform", "fields": {"anchoredPosition": [300, -100], "sizeDelta": [260, 120]}},
      {"type": "Image"}]},
    {"id": 10, "name": "Focus", "components": [{"type": "Pad_Menu_Focus"}]}]})";
}

class PadFocusTest : public ControlsTest::Fixture {
 protected:
  void SetUp() override {
    static bool registered = false;
    if (!registered) {
      TypeRegistry::Global().RegisterComponent<Click_Count>("Click_Count");
      registered = true;
    }
    Open(Menu());
    Step();  // laid out: the pad sees what the player saw
  }
  std::string Focused() {
    Entity* e = world->GetScene().FindFirst<Pad_Menu_Focus>()->Focused();
    return e ? e->Name() : "";
  }
  int Clicks(const char* name) { return On<Click_Count>(name)->clicks; }
  Color ColorOf(const char* name) { return On<Image>(name)->GetColor(); }
  void Stick(float x) {
    InputFrame f;
    f.SetPad(static_cast<int>(PadAxis::LeftX), x);
    Step(f);
  }
};

TEST_F(PadFocusTest, TheDPadAndStickMoveToTheNearestUncoveredButtonThatWay) {
  const Color rest = ColorOf("Left");
  for (int i = 0; i < 3; ++i) Step();
  EXPECT_EQ(Focused(), "");
  // The first press only shows the focus, on the top-left button, drawn brighter.
  Tap(PadButton::DPadRight);
  EXPECT_EQ(Focused(), "Left");
  EXPECT_GT(ColorOf("Left").r, rest.r);
  EXPECT_EQ(ColorOf("Left").a, rest.a);
  const struct {
    PadButton press;
    const char* to;
  } steps[] = {{PadButton::DPadRight, "Middle"}, {PadButton::DPadRight, "Right"}, {PadButton::DPadRight, "Right"},
               {PadButton::DPadDown, "Low"},      {PadButton::DPadRight, "Right"}, {PadButton::DPadDown, "Low"},
               {PadButton::DPadLeft, "Back"},     {PadButton::DPadUp, "Left"}};
  for (const auto& s : steps) {
    Tap(s.press);
    EXPECT_EQ(Focused(), s.to) << PadButtonName(static_cast<int>(s.press));
  }
  EXPECT_EQ(ColorOf("Middle"), rest) << "a button left behind stays bright";

  // The stick: one step when pushed, then a pause, then repeats while it stays pushed.
  Stick(0.8f);
  EXPECT_EQ(Focused(), "Middle");
  for (int i = 0; i < 20; ++i) Step();
  EXPECT_EQ(Focused(), "Middle");
  for (int i = 0; i < 6; ++i) Step();
  EXPECT_EQ(Focused(), "Right");
  Stick(0.3f);  // back inside: no step
  Stick(0.0f);
  EXPECT_EQ(Focused(), "Right");
}

TEST_F(PadFocusTest, AClicksTheFocusBClicksBackAndAFocusThatGoesMovesOn) {
  Tap(PadButton::A);  // shows the focus, clicks nothing
  EXPECT_EQ(Focused(), "Left");
  EXPECT_EQ(Clicks("Left"), 0);
  Tap(PadButton::A);
  EXPECT_EQ(Clicks("Left"), 1);
  Tap(PadButton::B);
  EXPECT_EQ(Clicks("Back"), 1);
  EXPECT_EQ(Clicks("Left"), 1);

  const Color rest = ColorOf("Middle");
  Tap(PadButton::DPadRight);
  ASSERT_EQ(Focused(), "Middle");
  Named("Middle")->SetActive(false);
  Step();
  EXPECT_EQ(Focused(), "Left") << "the focus did not move on to what is shown";
  EXPECT_EQ(ColorOf("Middle"), rest);
  // The mouse moves: the focus goes and stays gone when its button does.
  InputFrame mouse;
  mouse.mouseDelta = Vec2{3, 0};
  Step(mouse);
  EXPECT_EQ(Focused(), "");
  Named("Left")->SetActive(false);
  Step();
  EXPECT_EQ(Focused(), "");
  Named("Left")->SetActive(true);

  // In play the cursor is locked and the pad's buttons belong to the player.
  Input::SetCursorLocked(*world, true);
  Tap(PadButton::DPadRight);
  Tap(PadButton::A);
  Tap(PadButton::B);
  EXPECT_EQ(Focused(), "");
  EXPECT_EQ(Clicks("Left"), 1);
  EXPECT_EQ(Clicks("Back"), 1);
}

}  // namespace
