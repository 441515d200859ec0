// Controller buttons and focus loss in input scripts: read as written, recorded as read, and
// applied to the input state like keys.
#include <gtest/gtest.h>

#include "platform/input/input_script.h"
#include "platform/input/input_state.h"

using namespace Platform;

namespace {

// Takes controller-button and focus lines through the parser, frame by frame into an InputState,
// and back out as a recording, all without a world. Frames carry only presses and releases, so
// they must be applied in order from 0 for the state to know what is held. Refused scripts are
// checked by their message.
bool Has(const PadButtonSet& set, PadButton b) { return set[static_cast<size_t>(b)]; }

}  // namespace

TEST(PadAndFocusScriptTest, ButtonsAndFocusLossRoundTripThroughARecording) {
  const std::string script = R"({"frame": 0, "padHold": ["A", "DPadDown"], "for": 3}
{"frame": 1, "padDown": "Start", "focusLost": true}
{"frame": 2, "padUp": "Start"}
)";
  InputScript s;
  std::string error;
  ASSERT_TRUE(s.Parse(script, "script", error)) << error;
  // The hold covers frames 0 to 2 and its release falls on frame 3, which makes four.
  EXPECT_EQ(s.Length(), 4);
  std::string recorded;
  InputState state;
  for (long long frame = 0; frame < s.Length(); ++frame) {
    InputFrame f;
    s.FrameAt(frame, f);
    InputScript::AppendFrame(recorded, frame, f);
    state.Apply(f);
    SCOPED_TRACE(frame);
    EXPECT_EQ(state.PadHeld(PadButton::A), frame < 3);
    EXPECT_EQ(state.PadDown(PadButton::A), frame == 0);
    EXPECT_EQ(state.PadUp(PadButton::DPadDown), frame == 3);
    EXPECT_EQ(state.PadHeld(PadButton::Start), frame == 1);
    // Focus loss lasts one frame, and A stays held through it.
    EXPECT_EQ(state.FocusLost(), frame == 1);
    // Counts presses, not held buttons: false on frame 2 although A is still held.
    EXPECT_EQ(state.AnyPadDown(), frame <= 1);
  }
  InputScript again;
  // The recorded lines are parsed as they are, with no header in front.
  ASSERT_TRUE(again.Parse(recorded, "recorded", error)) << error << "\n" << recorded;
  for (long long frame = 0; frame < s.Length(); ++frame) {
    InputFrame a, b;
    s.FrameAt(frame, a);
    again.FrameAt(frame, b);
    EXPECT_EQ(a.padDown, b.padDown) << frame;
    EXPECT_EQ(a.padUp, b.padUp) << frame;
    EXPECT_EQ(a.focusLost, b.focusLost) << frame;
  }
  InputFrame one;
  again.FrameAt(1, one);
  EXPECT_TRUE(Has(one.padDown, PadButton::Start));
  // A hold gives a single press on its first frame, so frame 1 has none for A.
  EXPECT_FALSE(Has(one.padDown, PadButton::A));
}

TEST(PadAndFocusScriptTest, BadButtonsAndFocusValuesNameTheLine) {
  const struct {
    const char* script;
    const char* message;
  } cases[] = {
      {"{\"frame\": 0, \"padDown\": \"Z\"}", "script:1: unknown controller button \"Z\""},
      {"{\"frame\": 0}\n{\"frame\": 1, \"padHold\": [\"A\", 3]}", "script:2: \"padHold\" takes controller button names"},
      {"{\"frame\": 0, \"focusLost\": 1}", "script:1: \"focusLost\" takes true"},
  };
  for (const auto& c : cases) {
    InputScript s;
    std::string error;
    EXPECT_FALSE(s.Parse(c.script, "script", error)) << c.script;
    EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
  }
}
