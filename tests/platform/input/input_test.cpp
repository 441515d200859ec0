// Input: scripts, replays and recordings, key transitions, touch phases and axes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/load_error.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/input_axes.h"
#include "platform/input/input_script.h"
#include "platform/input/input_system.h"

using namespace Platform;

namespace {

// Plays input scripts through a world at a fixed step and checks what the game can read after each
// step. Playback follows one order: build a world, load the built-in axes, set the replay text,
// then step and read in turn. Snapshot turns a frame into text, so a script can be compared with
// its longhand form or with its own recording. Parser and axis-file tests need no world and check
// the message and place of a refusal. Every world is local to its test or helper, so no input
// state carries over.
constexpr float kDt = 1.0f / 60.0f;

// What the game can read in one frame, as text, so whole runs compare in one assertion.
std::string Snapshot(const InputSystem& in) {
  // Numbers print with the stream's default six significant digits, so smaller differences do not
  // show when two runs are compared.
  std::ostringstream s;
  const InputState& st = in.State();
  for (int k = 1; k < kKeyCount; ++k) {
    Key key = static_cast<Key>(k);
    // A key prints on its release frame too, when it is no longer held: "G^". The marks keep the
    // order v, =, ^, which the expected strings in KeyTransitions rely on.
    if (st.Held(key) || st.Down(key) || st.Up(key))
      s << KeyName(key) << (st.Down(key) ? "v" : "") << (st.Held(key) ? "=" : "") << (st.Up(key) ? "^" : "") << ' ';
  }
  // "m(" also ends the key part of the text: KeyTransitions cuts the string there.
  s << "m(" << st.MousePosition().x << ',' << st.MousePosition().y << " d" << st.MouseDelta().x << ','
    << st.MouseDelta().y << ") ";
  // The touch tests cut out the text between "T[" and "] H", so these marks and the H label must
  // stay as they are.
  s << "T[";
  // The last touch is found by address, to leave out its trailing space. That needs Touches() to
  // give the same storage on every call.
  for (const Touch& t : st.Touches())
    s << "t" << t.fingerId << ':' << TouchPhaseName(t.phase) << '@' << t.position.x << ',' << t.position.y << " d"
      << t.deltaPosition.x << ',' << t.deltaPosition.y << (&t == &st.Touches().back() ? "" : " ");
  s << "] H" << in.Axes().Value("Horizontal") << " V" << in.Axes().Value("Vertical") << " MX"
    << in.Axes().Value("Mouse X");
  return s.str();
}

// The built-in axes, so the tests do not follow tuning of the shipped file.
InputSystem& MakeInput(World& world) {
  InputSystem& in = world.GetOrAddSystem<InputSystem>();
  std::string error;
  // An ASSERT macro works only in a void function, so a failed load is recorded here and the test
  // goes on.
  EXPECT_TRUE(in.LoadAxes(DefaultAxesJson(), "built-in", error)) << error;
  return in;
}

// Plays the script in a fresh world and returns one snapshot per step, so element i is script
// frame i. An empty recordTo means no recording.
std::vector<std::string> RunScript(const std::string& script, int frames, const std::string& recordTo = "",
                             bool mobile = false) {
  World world(WorldOptions{});
  InputSystem& in = MakeInput(world);
  // Set before the script loads, because a header that names "mobile" takes effect during
  // SetReplayText and so has the last word.
  in.SetMobile(mobile);
  std::string error;
  EXPECT_TRUE(in.SetReplayText(script, "script", error)) << error;
  // Recording is set up before the first step, so that frame 0 is part of the file.
  if (!recordTo.empty()) {
    EXPECT_TRUE(in.SetRecordFile(recordTo, error)) << error;
  }
  std::vector<std::string> out;
  for (int i = 0; i < frames; ++i) {
    // The step comes before the read: the first step plays frame 0, and Snapshot then sees its
    // result.
    world.Step(kDt);
    out.push_back(Snapshot(in));
  }
  // Ends the recording before the caller opens the file. The call is also made when no recording
  // was asked for.
  in.StopRecording();
  return out;
}

// Plays the script like RunScript but asks through Input::GetKey, the call a game makes, and keeps
// one bool per frame for a single key.
std::vector<bool> HeldFrames(const std::string& script, Key key, int frames) {
  World world(WorldOptions{});
  InputSystem& in = MakeInput(world);
  std::string error;
  EXPECT_TRUE(in.SetReplayText(script, "script", error)) << error;
  std::vector<bool> held;
  for (int i = 0; i < frames; ++i) {
    world.Step(kDt);
    held.push_back(Input::GetKey(world, key));
  }
  return held;
}

std::string TempPath(const std::string& name) {
  // The process id keeps two test processes running at once from writing the same file. The caller
  // removes the file.
  return (std::filesystem::temp_directory_path() / ("hx_input_" + name + "_" + std::to_string(::getpid()))).string();
}

}  // namespace

TEST(InputScriptTest, HoldSpansTheSameFramesAsWritingEveryFrame) {
  // "hold" for N frames against the same input written one frame at a time.
  const std::string held = R"({"frame": 2, "hold": ["F", "W"], "for": 4, "mouseDelta": [2, 1]}
{"frame": 0, "touch": {"id": 0, "began": [10, 10]}}
{"frame": 1, "for": 3, "touch": {"id": 0, "drag": [1, 2]}}
)";
  // The same input by hand: hold from frame 2 for 4 frames is a down on 2 and an up on 6. The down
  // is written once because a key stays held until its up, while mouseDelta counts for one frame
  // and must be repeated on 2 to 5. In both scripts the touch lines follow later frames, so lines
  // need not be in frame order.
  const std::string everyFrame = R"({"frame": 2, "down": ["F", "W"], "mouseDelta": [2, 1]}
{"frame": 3, "mouseDelta": [2, 1]}
{"frame": 4, "mouseDelta": [2, 1]}
{"frame": 5, "mouseDelta": [2, 1]}
{"frame": 6, "up": ["F", "W"]}
{"frame": 0, "touch": {"id": 0, "began": [10, 10]}}
{"frame": 1, "touch": {"id": 0, "drag": [1, 2]}}
{"frame": 2, "touch": {"id": 0, "drag": [1, 2]}}
{"frame": 3, "touch": {"id": 0, "drag": [1, 2]}}
)";
  EXPECT_EQ(HeldFrames(held, Key::F, 9), HeldFrames(everyFrame, Key::F, 9));
  EXPECT_EQ(RunScript(held, 9), RunScript(everyFrame, 9));
  // A literal list as well, since the two scripts could agree and both be wrong: frames 2, 3, 4
  // and 5 are held.
  std::vector<bool> expect = {false, false, true, true, true, true, false, false, false};
  EXPECT_EQ(HeldFrames(held, Key::F, 9), expect);
}

TEST(InputScriptTest, KeyTransitions) {
  struct Case {
    const char* name;
    const char* script;
    std::vector<std::string> frames;  // Snapshot key part of frames 0..2
  };
  // A down and an up on the same frame end differently depending on the key's state before. From
  // rest the key is pressed and released, "Gv^", and ends up; while held it is released and
  // pressed again, "Gv=^", and stays held on the next frame.
  const Case cases[] = {
      {"tap lasts one frame", R"({"frame": 0, "hold": "G"})", {"Gv= ", "G^ ", ""}},
      {"press and release within a frame", R"({"frame": 1, "down": "G", "up": "G"})", {"", "Gv^ ", ""}},
      {"release and press again while held", "{\"frame\": 0, \"down\": \"G\"}\n{\"frame\": 1, \"down\": \"G\", \"up\": \"G\"}",
       {"Gv= ", "Gv=^ ", "G= "}},
      {"down while held is no new press", "{\"frame\": 0, \"down\": \"G\"}\n{\"frame\": 1, \"down\": \"G\"}",
       {"Gv= ", "G= ", "G= "}},
      {"up of a key that is up does nothing", R"({"frame": 0, "up": "G"})", {"", "", ""}},
      {"mouse buttons are keys", R"({"frame": 0, "hold": "Mouse0", "for": 2})", {"Mouse0v= ", "Mouse0= ", "Mouse0^ "}},
  };
  for (const Case& c : cases) {
    auto run = RunScript(c.script, 3);
    // Only the text before "m(" is compared, so an idle frame gives an empty string.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(run[i].substr(0, run[i].find("m(")), c.frames[i]) << c.name << " frame " << i;
  }
}

TEST(InputScriptTest, TouchPhasesFollowTheScript) {
  const std::string script = R"(# a look drag on the right half, then a second finger
{"frame": 0, "touch": {"id": 0, "began": [900, 300]}}
{"frame": 1, "for": 2, "touch": {"id": 0, "drag": [5, -2]}}
{"frame": 4, "touch": {"id": 0, "ended": true}, "touches": [{"id": 1, "began": [100, 100]}]}
{"frame": 5, "touch": {"id": 1, "moved": [110, 100]}}
{"frame": 6, "touch": {"id": 1, "canceled": [120, 90]}}
)";
  auto run = RunScript(script, 8);
  auto touches = [](const std::string& s) {
    // The 2 skips the "T[" mark itself, so a frame without touches gives an empty string.
    size_t a = s.find("T[") + 2, b = s.find("] H");
    return s.substr(a, b - a);
  };
  EXPECT_EQ(touches(run[0]), "t0:began@900,300 d0,0");
  EXPECT_EQ(touches(run[1]), "t0:moved@905,298 d5,-2");
  // Drag is relative and adds up: 900 + 5 + 5 = 910 and 300 - 2 - 2 = 296.
  EXPECT_EQ(touches(run[2]), "t0:moved@910,296 d5,-2");
  // Frame 3 has no line for the finger, which is still down, so it reads as stationary with no
  // delta.
  EXPECT_EQ(touches(run[3]), "t0:stationary@910,296 d0,0");
  // An ended finger is listed for one more frame at its last position, beside the finger that
  // begins on that frame.
  EXPECT_EQ(touches(run[4]), "t0:ended@910,296 d0,0 t1:began@100,100 d0,0");
  // Moved gives an absolute position, and the delta is worked out from the last one: 110 - 100 =
  // 10.
  EXPECT_EQ(touches(run[5]), "t1:moved@110,100 d10,0");
  // Canceled can carry a position as well, so its delta is 120 - 110 and 90 - 100.
  EXPECT_EQ(touches(run[6]), "t1:canceled@120,90 d10,-10");
  EXPECT_EQ(touches(run[7]), "");
}

TEST(InputScriptTest, BadScriptsNameTheLine) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"{\"frame\": 0, \"hold\": \"Jump\"}", "script:1: unknown key \"Jump\""},
      {"\n{\"hold\": \"F\"}", "script:2: every line needs \"frame\""},
      {"{\"frame\": 0, \"hold\": \"F\", \"for\": 0}", "script:1: \"for\" takes"},
      {"{\"frame\": 0, \"press\": \"F\"}", "script:1: unknown key \"press\""},
      {"{\"frame\": 3, \"touch\": {\"id\": 0, \"drag\": [1, 0]}}", "script:1: finger 0 is not down at frame 3"},
      {"{\"frame\": 0, \"touch\": {\"id\": 0, \"began\": [1, 0]}}\n{\"frame\": 2, \"touch\": {\"id\": 0, \"began\": [1, 0]}}",
       "script:2: finger 0 is already down"},
      {"{\"frame\": 0, \"touch\": {\"id\": 0, \"began\": [1, 0]}}\n{\"frame\": 1, \"touch\": {\"id\": 0, \"ended\": true}}\n"
       "{\"frame\": 2, \"touch\": {\"id\": 0, \"moved\": [1, 0]}}",
       "script:3: finger 0 is not down at frame 2"},
      {"{\"frame\": 0}\n{\"inputScript\": 1}", "script:2: the \"inputScript\" header must come first"},
      {"{\"frame\": 0, \"touch\": {\"id\": 0, \"began\": [1, 0], \"moved\": [2, 0]}}", "script:1: a touch object takes exactly one"},
      {"not json", "script:1: each line must be one JSON object"},
      {"{\"frame\": 0, \"for\": 9223372036854775807, \"hold\": \"W\"}", "script:1: \"for\" takes a whole number from 1 to 2147483647"},
      {"{\"frame\": 9223372036854775000, \"hold\": \"W\"}", "script:1: \"frame\" takes a whole number from 0 to 2147483647"},
      {"{\"frame\": 1e309}", "script:1: each line must be one JSON object"},
      {"{\"inputScript\": 1, \"screen\": [1280, 1e30]}", "script:1: \"screen\" takes a width and height"},
      {"{\"frame\": 2, \"screen\": [1e10, 720]}", "script:1: \"screen\" takes a width and height"},
      {"{\"frame\": 0, \"mouseDelta\": [1e39, 0]}", "script:1: \"mouseDelta\" takes two numbers [x, y] within float range"},
      {"{\"frame\": 0, \"pad\": {\"LeftX\": 1e300}}", "script:1: controller axis \"LeftX\" takes a number within float range"},
      {"{\"frame\": 0, \"axis\": {\"Horizontal\": -1e300}}", "script:1: axis \"Horizontal\" takes a number within float range"},
      {"{\"frame\": 0, \"dt\": 1e300}", "script:1: \"dt\" takes a positive number"},
      {"{\"frame\": 0, \"touch\": {\"id\": 4294967296, \"began\": [1, 0]}}", "script:1: \"id\" takes a whole number from 0"},
  };
  for (const Case& c : cases) {
    InputScript s;
    std::string error;
    EXPECT_FALSE(s.Parse(c.script, "script", error)) << c.script;
    // Matches part of the message, so its wording may go on after the text listed in the case.
    EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
  }
}

TEST(InputScriptTest, LengthIsTheLastLinesFramePlusItsFor) {
  struct Case {
    const char* script;
    // Wider than a 32-bit int, because a frame plus its span can pass 2147483647 even though each
    // is limited to that.
    long long length;
  };
  // The furthest end counts, not the last line in the text: 10 + 5 = 15 beats 3 + 1 = 4. A line
  // without "for" covers one frame, so frame 150 gives 151. The mouseDelta case has no key to
  // release, so its length is exactly its span.
  const Case cases[] = {
      {"{\"frame\": 0, \"for\": 120, \"hold\": \"W\"}\n{\"frame\": 150}", 151},
      {"{\"frame\": 1199}", 1200},
      {"{\"frame\": 10, \"for\": 5}\n{\"frame\": 3}", 15},
      // A held key's release is the frame after its span.
      {"{\"frame\": 0, \"for\": 20, \"hold\": \"W\"}", 21},
      {"{\"frame\": 0, \"for\": 2147483647, \"mouseDelta\": [1, 0]}", 2147483647},
  };
  for (const Case& c : cases) {
    InputScript s;
    std::string error;
    ASSERT_TRUE(s.Parse(c.script, "script", error)) << error;
    EXPECT_EQ(s.Length(), c.length) << c.script;
  }
}

TEST(InputScriptTest, UnknownAxesAreRefusedOnceTheAxesAreKnown) {
  InputScript s;
  std::string error;
  const char* line = "{\"frame\": 0, \"axis\": {\"Horizontol\": 1}}";
  // Until SetKnownAxes is called the parser has no list to check against and accepts any axis
  // name.
  EXPECT_TRUE(s.Parse(line, "script", error)) << error;
  s.SetKnownAxes({"Horizontal", "Vertical"});
  EXPECT_FALSE(s.Parse(line, "script", error));
  EXPECT_NE(error.find("script:1: unknown axis \"Horizontol\""), std::string::npos) << error;
  // The same object parses again after a refusal, and the known axes still apply.
  EXPECT_TRUE(s.Parse("{\"frame\": 0, \"axis\": {\"Vertical\": 1}}", "script", error)) << error;
}

TEST(InputReplayTest, ReplayOfARecordingReproducesEveryFrame) {
  // Mixes overlapping spans, lines out of frame order and fractions such as 0.3 that have no exact
  // binary form, so the recording has to keep order and precision.
  const std::string script = R"({"inputScript": 1, "screen": [1280, 720]}
{"frame": 0, "mouse": [640, 360]}
{"frame": 1, "for": 30, "hold": ["W", "D"], "mouseDelta": [3.25, -1]}
{"frame": 10, "for": 5, "mouseMove": [2, 2]}
{"frame": 20, "hold": "LeftControl"}
{"frame": 12, "touch": {"id": 0, "began": [1000, 200]}}
{"frame": 13, "for": 10, "touch": {"id": 0, "drag": [0.3, 1.7]}}
{"frame": 25, "touch": {"id": 0, "ended": true}}
{"frame": 26, "pad": {"LeftX": 0.6}, "axis": {"Vertical": -0.5}, "for": 3}
{"frame": 40, "hold": "A", "for": 10}
)";
  const std::string path = TempPath("rec");
  // 60 frames run past the script's last event, the release of A on frame 50, so the idle tail is
  // compared too.
  auto first = RunScript(script, 60, path);
  std::ifstream in(path);
  std::stringstream recorded;
  recorded << in.rdbuf();
  // Also stops the test when the file is missing or empty, before nothing is replayed as if it
  // were a recording.
  ASSERT_NE(recorded.str().find("\"inputScript\":1"), std::string::npos);
  // A recording is itself script text, so it goes back in through the same helper.
  auto second = RunScript(recorded.str(), 60);
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "frame " << i;
  // The run did something: the comparison is not between two idle runs.
  EXPECT_NE(first[30], first[0]);
  std::remove(path.c_str());
}

// Mouse0 is held on frames 1 to 3 and acts as finger 0. Its press gives began, its release on
// frame 4 gives ended, and movement in between decides moved or stationary. A mouse position
// without a press, as on frame 0, gives no touch.
TEST(InputReplayTest, MouseStandsInForAFingerInTheTouchScheme) {
  const std::string script = R"({"frame": 0, "mouse": [700, 100]}
{"frame": 1, "hold": "Mouse0", "for": 3}
{"frame": 2, "mouseMove": [4, 0]}
)";
  auto run = RunScript(script, 6, "", true);
  auto touches = [](const std::string& s) {
    size_t a = s.find("T[") + 2, b = s.find("] H");
    return s.substr(a, b - a);
  };
  EXPECT_EQ(touches(run[0]), "");
  EXPECT_EQ(touches(run[1]), "t0:began@700,100 d0,0");
  EXPECT_EQ(touches(run[2]), "t0:moved@704,100 d4,0");
  EXPECT_EQ(touches(run[3]), "t0:stationary@704,100 d0,0");
  EXPECT_EQ(touches(run[4]), "t0:ended@704,100 d0,0");
  EXPECT_EQ(touches(run[5]), "");
  // Without the touch scheme the mouse is only a mouse.
  EXPECT_EQ(touches(RunScript(script, 3)[2]), "");
}

TEST(InputReplayTest, HeaderSetsScreenAndScheme) {
  World world(WorldOptions{});
  InputSystem& in = MakeInput(world);
  std::string error;
  ASSERT_TRUE(in.SetReplayText("{\"inputScript\": 1, \"screen\": [800, 480], \"mobile\": true}\n", "s", error));
  // No step has run yet: the header takes effect as soon as the text is set.
  EXPECT_EQ(world.GetDevice().ScreenWidth(), 800);
  EXPECT_EQ(world.GetDevice().ScreenHeight(), 480);
  EXPECT_TRUE(in.Mobile());
  // A file that cannot be read is reported through the return value and the error text, which
  // names the path.
  EXPECT_FALSE(in.SetReplayFile("/nonexistent/replay.txt", error));
  EXPECT_NE(error.find("/nonexistent/replay.txt"), std::string::npos);
}

TEST(InputReplayTest, EachWorldReadsItsOwnInput) {
  // World none never gets an InputSystem.
  World a(WorldOptions{}), b(WorldOptions{}), none(WorldOptions{});
  InputSystem& inA = MakeInput(a);
  InputSystem& inB = MakeInput(b);
  std::string error;
  ASSERT_TRUE(inA.SetReplayText("{\"inputScript\": 1, \"screen\": [800, 480]}\n{\"frame\": 0, \"hold\": \"F\"}\n", "a", error));
  ASSERT_TRUE(inB.SetReplayText("{\"frame\": 0, \"hold\": \"G\"}\n", "b", error));
  // All three worlds step before anything is read, so input shared between them would show up as
  // the wrong key in one of them.
  a.Step(kDt);
  b.Step(kDt);
  none.Step(kDt);
  EXPECT_TRUE(Input::GetKey(a, Key::F));
  EXPECT_FALSE(Input::GetKey(a, Key::G));
  EXPECT_TRUE(Input::GetKey(b, Key::G));
  EXPECT_FALSE(Input::GetKey(b, Key::F));
  EXPECT_FALSE(Input::GetKey(none, Key::F)) << "a world without input reads as idle";
  EXPECT_EQ(a.GetDevice().ScreenWidth(), 800);
  // Only a's script has a screen header, so b keeps the default width.
  EXPECT_EQ(b.GetDevice().ScreenWidth(), 1280);
}

TEST(InputAxesTest, KeyAxesSmoothWithSensitivityGravityAndSnap) {
  // Default Horizontal: sensitivity 3, gravity 3, snap.
  const std::string script = R"({"frame": 0, "hold": "D", "for": 10}
{"frame": 10, "hold": "A", "for": 5}
{"frame": 15, "for": 100, "hold": "Space"}
)";
  World world(WorldOptions{});
  InputSystem& in = MakeInput(world);
  std::string error;
  ASSERT_TRUE(in.SetReplayText(script, "s", error));
  std::vector<float> h, raw;
  for (int i = 0; i < 40; ++i) {
    world.Step(kDt);
    h.push_back(Input::GetAxis(world, "Horizontal"));
    raw.push_back(Input::GetAxisRaw(world, "Horizontal"));
  }
  // One step adds 3 / 60 = 0.05, so ten steps with D held reach 0.5.
  EXPECT_NEAR(h[0], 0.05f, 1e-5);
  EXPECT_NEAR(h[9], 0.5f, 1e-5);
  // The raw value skips the smoothing and is at full size while the smoothed one is still at 0.5.
  EXPECT_EQ(raw[9], 1.0f);
  // Reversing snaps through zero first.
  EXPECT_NEAR(h[10], -0.05f, 1e-5);
  EXPECT_EQ(raw[10], -1.0f);
  EXPECT_NEAR(h[14], -0.25f, 1e-5);
  // Released: gravity brings it back and it stays at rest.
  EXPECT_NEAR(h[15], -0.2f, 1e-5);
  // Compared exactly: the value rises by 0.05 a step from -0.25, and must stop on zero rather than
  // swing past it.
  EXPECT_EQ(h[39], 0.0f);
  EXPECT_EQ(raw[15], 0.0f);
}

TEST(InputAxesTest, MouseControllerAndOverrides) {
  World world(WorldOptions{});
  InputSystem& in = MakeInput(world);
  std::string error;
  ASSERT_TRUE(in.SetReplayText(R"({"frame": 0, "mouseDelta": [12, -4], "pad": {"LeftX": 0.1, "LeftY": 0.595}}
{"frame": 1, "axis": {"Horizontal": 0.25, "Mouse Y": 2}}
{"frame": 2, "pad": {"LeftX": -1}}
)",
                                 "s", error));
  world.Step(kDt);
  EXPECT_FLOAT_EQ(Input::GetAxis(world, "Mouse X"), 1.2f);
  // Mouse axes scale the frame's delta by 0.1: 12 gives 1.2 and -4 gives -0.4.
  EXPECT_FLOAT_EQ(Input::GetAxis(world, "Mouse Y"), -0.4f);
  // Inside the dead zone a stick reads 0; outside it is rescaled from the zone's edge.
  EXPECT_EQ(Input::GetAxis(world, "Horizontal"), 0.0f);
  // The figures fit a dead zone of 0.19: (0.595 - 0.19) / (1 - 0.19) = 0.5.
  EXPECT_NEAR(Input::GetAxis(world, "Vertical"), 0.5f, 1e-4);
  world.Step(kDt);
  // An override is read as written, with no smoothing on the way, and Mouse Y shows that it may go
  // beyond 1.
  EXPECT_EQ(Input::GetAxis(world, "Horizontal"), 0.25f);
  EXPECT_EQ(Input::GetAxisRaw(world, "Mouse Y"), 2.0f);
  // Mouse motion belongs to its own frame, so without a new delta the axis drops to 0 at once.
  EXPECT_EQ(Input::GetAxis(world, "Mouse X"), 0.0f);
  // Sticks keep their value until they move; the largest of same-named axes wins.
  world.Step(kDt);
  // The largest is judged without its sign: the key axis of the same name rests at 0, and -1 still
  // wins. The override from the frame before is gone.
  EXPECT_EQ(Input::GetAxis(world, "Horizontal"), -1.0f);
  EXPECT_NEAR(Input::GetAxis(world, "Vertical"), 0.5f, 1e-4);
  // Reading an unknown axis gives 0, whereas a script that names one is refused.
  EXPECT_EQ(Input::GetAxis(world, "No Such Axis"), 0.0f);
}

TEST(InputAxesTest, ShippedFileLoadsAndBadFilesAreRefused) {
  InputAxes axes;
  // This also fills the set that the last check of the test relies on, so the same object is used
  // for every load below.
  axes.LoadFile(std::string(HX_SOURCE_DIR) + "/assets/input/axes.json");
  for (const char* name : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"}) EXPECT_TRUE(axes.Has(name)) << name;
  EXPECT_EQ(axes.ControllerButtonKey("X"), Key::F);
  struct Case {
    const char* text;
    // The path of the faulty entry: list positions count from 0, and a misspelled field is named
    // as it was written.
    const char* field;
    const char* message;
  };
  const Case cases[] = {
      {R"({"axes": [{"name": "H", "positive": "Right"}]})", "axes[0].positive", "axes[0].positive: unknown key \"Right\""},
      {R"({"axes": [{"positive": "D"}]})", "axes[0].name", "every axis needs a name"},
      {R"({"axes": [{"name": "H", "positive": "D", "gravityy": 1}]})", "axes[0].gravityy", "unknown field"},
      {R"({"axes": [{"name": "H", "mouseAxis": "Z"}]})", "axes[0].mouseAxis", "\"X\" or \"Y\""},
      {R"({"axes": [{"name": "H"}]})", "axes[0]", "needs a positive or negative key"},
      {R"({"axes": [{"name": "H", "positive": "D", "gravity": 1e39}]})", "axes[0].gravity", "float range"},
      {R"({"axes": [], "controllerButtons": {"Q": "F"}})", "controllerButtons.Q", "unknown controller button"},
      {R"({"axes": [], "more": 1})", "more", "unknown key"},
  };
  for (const Case& c : cases) {
    try {
      axes.Load(c.text, "axes.json");
      // Load refuses by throwing, so getting here means that bad text was accepted.
      ADD_FAILURE() << c.text << " was loaded";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.Place().file, "axes.json");
      EXPECT_EQ(e.Place().field, c.field) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // Broken JSON is placed by line and column.
  try {
    axes.Load("{\"axes\": [\n  {\"name\": }]}", "axes.json");
    ADD_FAILURE() << "broken JSON was loaded";
  } catch (const LoadError& e) {
    EXPECT_EQ(e.Place().line, 2) << e.what();
    EXPECT_GT(e.Place().column, 1) << e.what();
  }
  // A refused file leaves the previous set in place.
  EXPECT_TRUE(axes.Has("Horizontal"));
}

namespace {

// The ```jsonl blocks of the input-scripts document, in order.
std::vector<std::string> DocExamples() {
  // If the file cannot be opened the loop does not run and the list is empty, which the caller's
  // count check reports.
  std::ifstream in(std::string(HX_SOURCE_DIR) + "/docs/input-scripts.md");
  std::vector<std::string> blocks;
  std::string line, block;
  bool inside = false;
  while (std::getline(in, line)) {
    // A fence must match the whole line, so an indented one or one with a trailing space is not
    // seen.
    if (!inside && line == "```jsonl") {
      inside = true;
      block.clear();
    } else if (inside && line == "```") {
      inside = false;
      // A block is stored only at its closing fence; one left open at the end of the document is
      // dropped.
      blocks.push_back(block);
    } else if (inside) {
      // getline removes the line break, and the parser needs it back because each line is a
      // separate object.
      block += line + "\n";
    }
  }
  return blocks;
}

}  // namespace

TEST(InputScriptDocTest, ExamplesDoWhatTheySay) {
  auto examples = DocExamples();
  // Stops the test before examples[0] and examples[1] are read from a shorter list.
  ASSERT_EQ(examples.size(), 2u);
  {
    // Walking: W held and Mouse X 0.6 on frames 0..119 exactly, Vertical rising then falling.
    World world(WorldOptions{});
    InputSystem& in = MakeInput(world);
    std::string error;
    ASSERT_TRUE(in.SetReplayText(examples[0], "walk", error)) << error;
    int held = 0, turning = 0;
    float vertical = 0;
    // 151 steps play frames 0 to 150, long enough for Vertical to fall back to exactly 0 after W
    // is released.
    for (int i = 0; i < 151; ++i) {
      world.Step(kDt);
      held += Input::GetKey(world, Key::W);
      // The exact comparison is meant: the axis has to give the very same float on every counted
      // frame.
      if (Input::GetAxis(world, "Mouse X") == 0.6f) ++turning;
      if (i == 119) vertical = Input::GetAxis(world, "Vertical");
    }
    EXPECT_EQ(held, 120);
    EXPECT_EQ(turning, 120);
    EXPECT_EQ(vertical, 1.0f);
    EXPECT_EQ(Input::GetAxis(world, "Vertical"), 0.0f);
    EXPECT_TRUE(in.ReplayFinished());
  }
  {
    // The look drag: finger 0 begins right of the middle and moves; finger 1 stays left.
    World world(WorldOptions{});
    InputSystem& in = MakeInput(world);
    std::string error;
    ASSERT_TRUE(in.SetReplayText(examples[1], "drag", error)) << error;
    EXPECT_TRUE(in.Mobile());
    // With the scheme off the mouse cannot stand in for a finger, so the touches counted below
    // come from the script.
    in.SetMobile(false);
    Vec2 look;
    int moved = 0, stationary = 0;
    for (int i = 0; i < 62; ++i) {
      world.Step(kDt);
      for (int t = 0; t < Input::TouchCount(world); ++t) {
        Touch touch = Input::GetTouch(world, t);
        if (touch.fingerId == 0) {
          if (touch.phase == TouchPhase::Began) {
            EXPECT_GT(touch.position.x, 640);
          }
          if (touch.phase == TouchPhase::Moved) ++moved;
          if (touch.phase == TouchPhase::Stationary) ++stationary;
          // Deltas are added in every phase, so a stray one on a began, stationary or ended frame
          // would spoil the total.
          look += touch.deltaPosition;
        } else {
          EXPECT_LT(touch.position.x, 640);
        }
      }
    }
    // 30 frames one way and 15 back make 45 moved frames.
    EXPECT_EQ(moved, 45);
    EXPECT_EQ(stationary, 10);
    // The sum is 240 - 90 = 150 across and 60 up. The extra parentheses keep the macro from
    // splitting the braces at their comma.
    EXPECT_EQ(look, (Vec2{8 * 30 - 6 * 15, 2 * 30}));
    EXPECT_EQ(Input::TouchCount(world), 0);
  }
}

TEST(InputReplayTest, AReplayNamingAnAxisTheGameDoesNotHaveIsRefused) {
  World world(WorldOptions{});
  InputSystem& in = MakeInput(world);
  std::string error;
  // MakeInput has already loaded the axes, so here the names are checked without a call to
  // SetKnownAxes, unlike with a bare InputScript.
  EXPECT_FALSE(in.SetReplayText("{\"frame\": 0, \"axis\": {\"Horizontol\": 1}}", "walk.jsonl", error));
  EXPECT_NE(error.find("walk.jsonl:1: unknown axis \"Horizontol\""), std::string::npos) << error;
  EXPECT_TRUE(in.SetReplayText("{\"frame\": 0, \"axis\": {\"Horizontal\": 1}}", "walk.jsonl", error)) << error;
}

TEST(InputScriptTest, ARefusalCarriesItsFileAndLine) {
  InputScript s;
  std::string error;
  EXPECT_FALSE(s.Parse("{\"frame\": 0}\n\n{\"frame\": 2, \"hold\": \"Jump\"}", "walk.jsonl", error));
  EXPECT_EQ(s.ErrorPlace().file, "walk.jsonl");
  EXPECT_EQ(s.ErrorPlace().line, 3);
  EXPECT_FALSE(s.Parse("{\"frame\": 0}\n{\"frame\": 3, \"touch\": {\"id\": 0, \"drag\": [1, 0]}}", "drag.jsonl", error));
  // A finger that is not down is found by following touches over frames, yet it is still reported
  // at its own line.
  EXPECT_EQ(s.ErrorPlace().line, 2);
  EXPECT_TRUE(s.Parse("{\"frame\": 0}", "ok.jsonl", error));
  // A successful parse clears the place left by the refusal before it. Lines count from 1, so 0
  // means no place.
  EXPECT_EQ(s.ErrorPlace().line, 0);
}
