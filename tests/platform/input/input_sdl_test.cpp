// Input from SDL events in a windowed world (SDL's offscreen video driver: no display needed).
#include <cstdlib>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/input_axes.h"
#include "platform/input/input_system.h"
#include "platform/input/key_bindings.h"

using namespace Platform;

namespace {

// Gives each test a fresh SDL and a fresh world. Tests push events into SDL's process-wide queue,
// and nothing reaches the input system until Step runs a frame, so events pushed between two steps
// belong to the same frame.
class SdlInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL picks its video driver during SDL_Init, so this has to be set first.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // After a skip the test body doesn't run but TearDown still does; it copes, as resetting an
    // empty pointer and calling SDL_Quit are both harmless then.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) GTEST_SKIP() << SDL_GetError();
    WorldOptions o;
    o.headless = false;
    world_ = std::make_unique<World>(o);
    // The world owns the system, so this pointer is good only as long as world_ is.
    input_ = &world_->GetOrAddSystem<InputSystem>();
    std::string error;
    ASSERT_TRUE(input_->LoadAxes(DefaultAxesJson(), "built-in", error)) << error;
  }
  void TearDown() override {
    // The world goes first, so that what it holds from SDL is released while SDL is still running.
    world_.reset();
    SDL_Quit();
  }
  static void Key(SDL_Scancode sc, bool down) {
    SDL_Event e{};
    // The event starts zeroed, so its repeat flag is 0 and a key down counts as a real press. SDL
    // copies the event into its queue, which makes a local variable enough.
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    SDL_PushEvent(&e);
  }
  void Step() { world_->Step(1.0f / 60); }

  std::unique_ptr<World> world_;
  InputSystem* input_ = nullptr;
};

}  // namespace

TEST_F(SdlInputTest, KeysMouseFingersAndQuitArriveAsTheGameSeesThem) {
  Key(SDL_SCANCODE_F, true);
  Key(SDL_SCANCODE_LCTRL, true);
  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  m.motion.x = 100;
  m.motion.y = 20;  // from the top
  m.motion.xrel = 5;
  m.motion.yrel = 3;  // downwards
  SDL_PushEvent(&m);
  SDL_Event b{};
  b.type = SDL_MOUSEBUTTONDOWN;
  b.button.button = SDL_BUTTON_LEFT;
  b.button.x = 100;
  b.button.y = 20;
  SDL_PushEvent(&b);
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  // A large SDL finger id, to show that the game gets a small one counted from 0 instead.
  f.tfinger.fingerId = 987654321;
  f.tfinger.x = 0.75f;
  f.tfinger.y = 0.25f;
  SDL_PushEvent(&f);
  Step();
  EXPECT_TRUE(Input::GetKeyDown(*world_, Platform::Key::F));
  EXPECT_TRUE(Input::GetKey(*world_, Platform::Key::LeftControl));
  EXPECT_TRUE(Input::GetMouseButtonDown(*world_, 0));
  // SDL measures y from the top and the game from the bottom: 720 - 20 = 700. The movement flips
  // too, from 3 to -3.
  EXPECT_EQ(Input::MousePosition(*world_), (Vec2{100, 700}));
  EXPECT_EQ(Input::MouseDelta(*world_), (Vec2{5, -3}));
  ASSERT_EQ(Input::TouchCount(*world_), 1);
  Touch t = Input::GetTouch(*world_, 0);
  EXPECT_EQ(t.fingerId, 0);
  EXPECT_EQ(t.phase, TouchPhase::Began);
  // Finger positions arrive as fractions of the window: 0.75 x 1280 = 960, and (1 - 0.25) x 720 =
  // 540.
  EXPECT_EQ(t.position, (Vec2{960, 540}));

  // A key repeat is no new press; the finger moves and lifts.
  SDL_Event repeat{};
  repeat.type = SDL_KEYDOWN;
  repeat.key.keysym.scancode = SDL_SCANCODE_F;
  repeat.key.repeat = 1;
  SDL_PushEvent(&repeat);
  // The same event is reused so that the finger id stays the same and the touch goes on rather
  // than a second one beginning.
  f.type = SDL_FINGERMOTION;
  f.tfinger.x = 0.8f;
  SDL_PushEvent(&f);
  Step();
  EXPECT_FALSE(Input::GetKeyDown(*world_, Platform::Key::F));
  EXPECT_TRUE(Input::GetKey(*world_, Platform::Key::F));
  EXPECT_EQ(Input::GetTouch(*world_, 0).phase, TouchPhase::Moved);
  // 0.8 - 0.75 = 0.05 of the width, and 0.05 x 1280 = 64 pixels.
  EXPECT_NEAR(Input::GetTouch(*world_, 0).deltaPosition.x, 64, 1e-3);
  Key(SDL_SCANCODE_F, false);
  f.type = SDL_FINGERUP;
  SDL_PushEvent(&f);
  SDL_Event resize{};
  resize.type = SDL_WINDOWEVENT;
  resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  resize.window.data1 = 800;
  resize.window.data2 = 600;
  SDL_PushEvent(&resize);
  Step();
  EXPECT_TRUE(Input::GetKeyUp(*world_, Platform::Key::F));
  // A lifted finger can still be read in the frame where it ends, so the game can react to it.
  EXPECT_EQ(Input::GetTouch(*world_, 0).phase, TouchPhase::Ended);
  EXPECT_EQ(world_->GetDevice().ScreenWidth(), 800);
  // Guards the check at the end: none of the earlier events may have asked to quit.
  EXPECT_FALSE(world_->QuitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  Step();
  EXPECT_TRUE(world_->QuitRequested());
}

TEST_F(SdlInputTest, AReplayIgnoresTheDevicesButNotTheWindow) {
  std::string error;
  // The script holds G from its first frame, while the real keyboard sends F; only G may be seen.
  ASSERT_TRUE(input_->SetReplayText("{\"frame\": 0, \"hold\": \"G\"}\n", "s", error)) << error;
  Key(SDL_SCANCODE_F, true);
  Step();
  EXPECT_TRUE(Input::GetKeyDown(*world_, Platform::Key::G));
  EXPECT_FALSE(Input::GetKey(*world_, Platform::Key::F));
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  Step();
  // Closing the window must work during a replay too, or it could not be stopped by hand.
  EXPECT_TRUE(world_->QuitRequested());
}

TEST_F(SdlInputTest, ControllerDrivesTheSameAxesAndKeys) {
  // Axis values run from -32768 to 32767 and describe a position, not a change.
  auto axis = [](Uint8 a, Sint16 v) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = a;
    e.caxis.value = v;
    SDL_PushEvent(&e);
  };
  SDL_Event x{};
  x.type = SDL_CONTROLLERBUTTONDOWN;
  x.cbutton.button = SDL_CONTROLLER_BUTTON_X;
  SDL_PushEvent(&x);
  axis(SDL_CONTROLLER_AXIS_LEFTY, -32767);  // stick pushed up
  // 3000 / 32767 is about 0.09, and the result must be exactly 0, not merely small.
  axis(SDL_CONTROLLER_AXIS_LEFTX, 3000);    // inside the dead zone
  axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000);
  Step();
  // The shipped mapping: X is the action key F, the right trigger fires (mouse button 0).
  EXPECT_TRUE(Input::GetKeyDown(*world_, Platform::Key::F));
  EXPECT_TRUE(Input::GetMouseButtonDown(*world_, 0));
  EXPECT_FLOAT_EQ(Input::GetAxis(*world_, "Vertical"), 1.0f);
  EXPECT_EQ(Input::GetAxis(*world_, "Horizontal"), 0.0f);
  x.type = SDL_CONTROLLERBUTTONUP;
  SDL_PushEvent(&x);
  // About 0.03 of full travel already counts as released; the trigger need not return to exactly
  // 0.
  axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1000);
  Step();
  EXPECT_TRUE(Input::GetKeyUp(*world_, Platform::Key::F));
  EXPECT_TRUE(Input::GetMouseButtonUp(*world_, 0));
  // The stick stays where it was until it moves.
  EXPECT_FLOAT_EQ(Input::GetAxis(*world_, "Vertical"), 1.0f);
}

namespace {

void PushPadButton(Uint8 button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.button = button;
  SDL_PushEvent(&e);
}

void PushPadAxis(Uint8 axis, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = axis;
  e.caxis.value = value;
  SDL_PushEvent(&e);
}

// Sets the event id only and leaves the data fields at 0, so it doesn't suit events that carry a
// size.
void Window(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  SDL_PushEvent(&e);
}

}  // namespace

TEST_F(SdlInputTest, PadButtonsAreSeenAsThemselvesAndAsTheKeysOfTheirControls) {
  KeyBindings& b = input_->Bindings();
  ASSERT_TRUE(b.Define("Action", Platform::Key::F));
  ASSERT_TRUE(b.Define("Drop", Platform::Key::G));
  std::string note;
  // Moves the action from its default F to E, while "Drop" stays on its default G.
  ASSERT_EQ(b.Bind("Action", Platform::Key::E, note), KeyBindings::Result::Bound);
  PushPadButton(SDL_CONTROLLER_BUTTON_X, true);
  PushPadButton(SDL_CONTROLLER_BUTTON_B, true);
  PushPadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  Step();
  // X stands for F, the action's default: it presses the action's key now, E.
  EXPECT_TRUE(Input::GetKeyDown(*world_, Platform::Key::E));
  EXPECT_FALSE(Input::GetKey(*world_, Platform::Key::F));
  // B stands for G, and "Drop" was not rebound, so the key is unchanged.
  EXPECT_TRUE(Input::GetKeyDown(*world_, Platform::Key::G));
  EXPECT_TRUE(Input::GetPadButtonDown(*world_, Platform::PadButton::X));
  EXPECT_TRUE(Input::GetPadButtonDown(*world_, Platform::PadButton::DPadDown));
  EXPECT_FALSE(Input::GetPadButton(*world_, Platform::PadButton::A));
  // No new events: the pressed state lasts one frame, while the held state stays until a release.
  Step();
  EXPECT_FALSE(Input::GetPadButtonDown(*world_, Platform::PadButton::X));
  EXPECT_TRUE(Input::GetPadButton(*world_, Platform::PadButton::X));

  // The pad is pulled out with the stick pushed and buttons held: everything lets go.
  PushPadAxis(SDL_CONTROLLER_AXIS_LEFTY, -32767);
  Step();
  // Without a pushed stick at this point, the zero expected after the removal would prove nothing.
  ASSERT_FLOAT_EQ(Input::GetAxis(*world_, "Vertical"), 1.0f);
  SDL_Event gone{};
  gone.type = SDL_CONTROLLERDEVICEREMOVED;
  gone.cdevice.which = 0;
  // No button or axis releases are sent, so what lets go below does so because of the removal
  // alone.
  SDL_PushEvent(&gone);
  Step();
  EXPECT_EQ(Input::GetAxis(*world_, "Vertical"), 0.0f);
  // The loss shows up as an ordinary key release, so code waiting for one isn't left hanging.
  EXPECT_TRUE(Input::GetKeyUp(*world_, Platform::Key::E));
  EXPECT_FALSE(Input::GetKey(*world_, Platform::Key::G));
  EXPECT_FALSE(Input::GetPadButton(*world_, Platform::PadButton::X));
  EXPECT_FALSE(Input::GetPadButton(*world_, Platform::PadButton::DPadDown));
}

TEST_F(SdlInputTest, TheRightStickLooksAtARatePastItsDeadZone) {
  // 1200 per second past a dead zone of 0.19, in frames of 1/60 s: a full push looks 20 a
  // frame, as far as 10 pixels of mouse movement with the shipped axes file.
  struct Case {
    Sint16 value;
    float look;
  };
  // 16384 is about half: (0.5 - 0.19) / 0.81 x 20 is about 7.65. Dividing by 0.81, which is 1 -
  // 0.19, makes the look start from 0 at the edge of the dead zone and still reach 20.
  const Case cases[] = {{0, 0}, {3000, 0}, {-6000, 0}, {16384, (0.5f - 0.19f) / 0.81f * 20}, {32767, 20},
                        {-32768, -20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    PushPadAxis(SDL_CONTROLLER_AXIS_RIGHTX, c.value);
    // Both axes get the same value. At -6000 each is about 0.18 but the push is about 0.26 long,
    // and 0 is still expected, so the dead zone applies to each axis by itself.
    PushPadAxis(SDL_CONTROLLER_AXIS_RIGHTY, c.value);
    Step();
    EXPECT_NEAR(Input::GetAxis(*world_, "Mouse X"), c.look, 1e-3);
    // Sticks report down as positive; up looks up.
    EXPECT_NEAR(Input::GetAxis(*world_, "Mouse Y"), -c.look, 1e-3);
  }
  // The mouse still looks alongside: the larger wins.
  PushPadAxis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  m.motion.xrel = 4;
  SDL_PushEvent(&m);
  Step();
  // Four pixels give 0.4 with the built-in axes.
  EXPECT_FLOAT_EQ(Input::GetAxis(*world_, "Mouse X"), 0.4f);
}

TEST_F(SdlInputTest, FocusLossAndGoingToTheBackgroundAreReportedForOneFrame) {
  const struct {
    const char* what;
    bool lost;
    // A plain function pointer, so the lambdas in the table can't capture anything.
    void (*push)();
  } cases[] = {
      {"focus lost", true, [] { Window(SDL_WINDOWEVENT_FOCUS_LOST); }},
      {"will enter the background", true,
       [] {
         SDL_Event e{};
         e.type = SDL_APP_WILLENTERBACKGROUND;
         SDL_PushEvent(&e);
       }},
      {"focus gained", false, [] { Window(SDL_WINDOWEVENT_FOCUS_GAINED); }},
      {"minimised", false, [] { Window(SDL_WINDOWEVENT_MINIMIZED); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.push();
    Step();
    EXPECT_EQ(Input::FocusLost(*world_), c.lost);
    // A second frame without events shows that the report clears itself; it doesn't wait for the
    // focus to return.
    Step();
    EXPECT_FALSE(Input::FocusLost(*world_));
  }
  // A replay's input is the script's alone: the window's focus does not count.
  std::string error;
  // Script frames count from when the script is set, although the world has already run eight
  // steps. The next step is frame 0, where the real focus loss must be ignored, and the three in
  // the loop reach frame 3.
  ASSERT_TRUE(input_->SetReplayText("{\"frame\": 3, \"focusLost\": true}\n", "s", error)) << error;
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  Step();
  EXPECT_FALSE(Input::FocusLost(*world_));
  for (int i = 0; i < 3; ++i) Step();
  EXPECT_TRUE(Input::FocusLost(*world_));
}
