// The controls panel: a click on a control waits for the next usable key (walking keys and
// controller buttons do not answer it), Escape or the pad's B cancel the wait, Escape without a
// wait goes back to the settings panel; Open and Defaults.
#include "controls_fixture.h"
#include "game/player/control_bindings.h"
#include "game/controls/control_key_button.h"
#include "game/controls/controls_panel.h"
#include "game/controls/controls_panel_button.h"
#include "platform/core/settings_store.h"
#include "platform/ui/pointer_event_data.h"
#include "platform/ui/text_label.h"

namespace {

using namespace Platform;
using Com::Vostrane::InputSystem::Control_Bindings;
using Com::Vostrane::UI::Control_Key_Button;
using Com::Vostrane::UI::Controls_Panel;
using Com::Vostrane::UI::Controls_Panel_Button;

const char* kPanel = R"({"entities": [
  {"id": 1, "name": "Settings", "active": false, "components": [{"type": "RectTransform"}]},
  {"id": 9, "name": "Open", "parent": 1, "components": [{"type": "RectTransform"},
    {"type": "Controls_Panel_Button", "fields": {"_Action": "Open", "_Settings_Panel": {"entity": 1},
                                                 "_Controls_Panel": {"entity": 2}}}]},
  {"id": 2, "name": "Controls", "components": [{"type": "RectTransform"},
    {"type": "Controls_Panel", "fields": {"_Settings_Panel": {"entity": 1}, "_Message": {"entity": 3}}}]},
  {"id": 3, "name": "Message", "parent": 2, "components": [{"type": "RectTransform"}, {"type": "TextLabel"}]},
  {"id": 4, "name": "Drop", "parent": 2, "components": [{"type": "RectTransform"},
    {"type": "Control_Key_Button", "fields": {"_Control": "Drop", "_Key_Text": {"entity": 5}}}]},
  {"id": 5, "name": "Drop Text", "parent": 4, "components": [{"type": "RectTransform"}, {"type": "TextLabel"}]},
  {"id": 6, "name": "Action", "parent": 2, "components": [{"type": "RectTransform"},
    {"type": "Control_Key_Button", "fields": {"_Control": "Action", "_Key_Text": {"entity": 7}}}]},
  {"id": 7, "name": "Action Text", "parent": 6, "components": [{"type": "RectTransform"}, {"type": "TextLabel"}]},
  {"id": 8, "name": "Defaults", "parent": 2, "components": [{"type": "RectTransform"},
    {"type": "Controls_Panel_Button", "fields": {"_Action": "Defaults"}}]}
]})";

class PanelTest : public ControlsTest::Fixture {
 protected:
  void SetUp() override { Open(kPanel); }
  void Click(const char* name) {
    for (Script* s : Named(name)->GetComponents<Script>()) s->OnPointerClick(PointerEventData{});
  }
  Controls_Panel* Panel() { return On<Controls_Panel>("Controls"); }
  std::string Text(const char* name) { return On<TextLabel>(name)->Text(); }
  std::string Message() { return Text("Message"); }
  Key KeyOf(Control_Bindings::Control c) { return Control_Bindings::KeyFor(*world, c); }
};

TEST_F(PanelTest, AClickedControlTakesTheNextUsableKeyAndStoresIt) {
  EXPECT_EQ(Text("Drop Text"), "G");
  EXPECT_EQ(Text("Action Text"), "F");
  Click("Drop");
  Step();
  EXPECT_TRUE(Panel()->Capturing());
  EXPECT_EQ(Text("Drop Text"), "press a key...");
  EXPECT_NE(Message().find("Press a key or mouse button for Drop"), std::string::npos) << Message();

  // A walking key is refused and the wait goes on.
  Tap(Key::W);
  EXPECT_TRUE(Panel()->Capturing());
  EXPECT_NE(Message().find("W is kept for walking"), std::string::npos) << Message();
  // A controller button comes with the key it is mapped to; neither answers.
  InputFrame pad;
  pad.padDown.set(static_cast<size_t>(PadButton::X));
  pad.down.set(static_cast<size_t>(Key::F));
  Step(pad);
  EXPECT_TRUE(Panel()->Capturing());
  EXPECT_EQ(KeyOf(Control_Bindings::Drop), Key::G);

  Tap(Key::Q);
  EXPECT_FALSE(Panel()->Capturing());
  EXPECT_EQ(KeyOf(Control_Bindings::Drop), Key::Q);
  EXPECT_EQ(world->Settings().GetString("DropKey"), "Q");
  EXPECT_EQ(Message(), "Drop is now on Q.");
  Step();
  EXPECT_EQ(Text("Drop Text"), "Q");

  // The right mouse button for the action, then Q: the action takes it and drop gets the mouse.
  Click("Action");
  Step();
  Tap(Key::Mouse1);
  Click("Action");
  Step();
  Tap(Key::Q);
  EXPECT_EQ(KeyOf(Control_Bindings::Action), Key::Q);
  EXPECT_EQ(KeyOf(Control_Bindings::Drop), Key::Mouse1);
  EXPECT_NE(Message().find("Drop moved to Right mouse button"), std::string::npos) << Message();
  EXPECT_EQ(world->Settings().GetString("DropKey"), "Mouse1");
}

TEST_F(PanelTest, EscapeOrBCancelAWaitAndEscapeThenLeavesThePanel) {
  for (bool pad : {false, true}) {
    SCOPED_TRACE(pad ? "pad B" : "Escape");
    Click("Drop");
    Step();
    ASSERT_TRUE(Panel()->Capturing());
    if (pad) Tap(PadButton::B);
    else Tap(Key::Escape);
    EXPECT_FALSE(Panel()->Capturing());
    EXPECT_EQ(KeyOf(Control_Bindings::Drop), Key::G);
    EXPECT_EQ(Message(), "Cancelled: Drop stays on G.");
    EXPECT_TRUE(Named("Controls")->ActiveSelf()) << "the cancelling Escape also closed the panel";
  }
  Tap(Key::Escape);
  EXPECT_FALSE(Named("Controls")->ActiveSelf());
  EXPECT_TRUE(Named("Settings")->ActiveSelf());

  // Open swaps them back; Defaults puts a moved control home and forgets the stored key.
  Click("Open");
  EXPECT_TRUE(Named("Controls")->ActiveSelf());
  EXPECT_FALSE(Named("Settings")->ActiveSelf());
  std::string note;
  Control_Bindings::Rebind(*world, Control_Bindings::Crouch, Key::C, note);
  ASSERT_TRUE(world->Settings().HasKey("CrouchKey"));
  Click("Defaults");
  EXPECT_EQ(KeyOf(Control_Bindings::Crouch), Key::LeftControl);
  EXPECT_FALSE(world->Settings().HasKey("CrouchKey"));
}

}  // namespace
