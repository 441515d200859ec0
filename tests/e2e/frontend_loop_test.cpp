// The whole front end on the shipped scenes, through input only: the splash hands over to the
// menu, a click on Easy starts the level, a catch costs a day, Escape pauses and Home goes back
// to the menu, Practice starts again, and the menu's Exit ends the run. And the touch scheme
// with the mouse as the finger: the stick walks, the action key opens the bedroom door, and a
// finger that lands on a key does not also turn the view.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "game/game_flow/game_manager.h"
#include "game/game_types.h"
#include "game/house/door.h"
#include "game/interaction/controll_object.h"
#include "game/interaction/left_hand.h"
#include "game/player/cross_input.h"
#include "game/player/movement.h"
#include "game/player/setting_key.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/input_frame.h"
#include "platform/input/input_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace {

using namespace Platform;
using Com::Vostrane::InputSystem::Cross_Input;
using Com::Vostrane::InputSystem::Setting_Key;
using Com::Vostrane::Manager::GameManager;
using Com::Vostrane::Player::Movement;

constexpr float kFrame = 1.0f / 60.0f;

class Player {
 public:
  explicit Player(bool mobile) {
    Com::Vostrane::RegisterGameTypes();
    WorldOptions o;
    o.seeded = true;
    o.seed = 2;
    o.device.network = NetworkReachability::ViaLocalAreaNetwork;
    world = std::make_unique<World>(o);
    world->GetOrAddSystem<InputSystem>().SetMobile(mobile);
  }
  ~Player() { Setting_Key::isGame_Pause = false; }

  void Frame(InputFrame f = {}) {
    world->GetOrAddSystem<InputSystem>().QueueFrame(f);
    world->Step(kFrame);
  }
  // Idles until the scene is `name`; false after `seconds`.
  bool WaitForScene(const std::string& name, float seconds) {
    for (int i = 0; i < seconds * 60 && world->GetScene().Name() != name; ++i) Frame();
    return world->GetScene().Name() == name;
  }
  void Idle(int frames) {
    for (int i = 0; i < frames; ++i) Frame();
  }
  // Where an element of the UI was drawn (the layout the player saw).
  Vec2 Centre(const std::string& name) {
    Entity* e = world->GetScene().FindByName(name);
    EXPECT_NE(e, nullptr) << name;
    if (!e) return {};
    UiRect r = e->GetComponent<RectTransform>()->ScreenRect();
    return Vec2{(r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2};
  }
  // Press and release the pointer on an element.
  void Click(const std::string& name) {
    const Vec2 at = Centre(name);
    InputFrame down;
    down.hasMousePosition = true;
    down.mousePosition = at;
    down.down.set(static_cast<size_t>(Key::Mouse0));
    Frame(down);
    InputFrame up;
    up.hasMousePosition = true;
    up.mousePosition = at;
    up.up.set(static_cast<size_t>(Key::Mouse0));
    Frame(up);
  }
  void Press(Key k) {
    InputFrame f;
    f.down.set(static_cast<size_t>(k));
    f.up.set(static_cast<size_t>(k));
    Frame(f);
  }
  template <class T>
  T* Find() {
    return world->GetScene().FindFirst<T>();
  }
  bool WaitForIntro() {
    for (int i = 0; i < 60 * 30; ++i) {
      if (auto* gm = Find<GameManager>(); gm && !gm->isCutScene && i > 0) return true;
      Frame();
    }
    return false;
  }

  std::unique_ptr<World> world;
};

TEST(FrontendLoop, SplashMenuLevelCatchHomeMenuPracticeHomeExit) {
  Player p(false);
  ASSERT_TRUE(p.world->LoadScene("Splash")) << p.world->LastError();
  ASSERT_TRUE(p.WaitForScene("MainMenu", 10));
  p.Idle(90);  // the start panel slides in while the cover fades

  p.Click("Start Easy");
  EXPECT_EQ(p.world->Settings().GetString("GameMod", ""), "Easy");
  ASSERT_TRUE(p.WaitForScene("01_Level", 3));
  auto* gm = p.Find<GameManager>();
  ASSERT_NE(gm, nullptr);
  EXPECT_TRUE(gm->isEasy);
  p.Idle(2);
  // Keyboard and mouse: no stick or touch keys on screen; the settings key stays.
  for (const char* touchOnly : {"Joystick", "Fire Key", "Action Key", "Drop Key", "Unlock Key", "Crouch Key"})
    EXPECT_EQ(p.world->GetScene().FindByName(touchOnly), nullptr) << touchOnly << " shown";

  // Standing still, the enemy comes: the catch costs a day and the next intro plays.
  ASSERT_TRUE(p.WaitForIntro());
  int frames = 0;
  for (; gm->Day == 1 && frames < 10 * 60 * 60; ++frames) p.Frame();
  ASSERT_EQ(gm->Day, 2) << "no catch within ten minutes";
  ASSERT_TRUE(p.WaitForIntro());
  p.Idle(5);

  // Escape pauses: time stops, the panel shows, the pointer is free; the mouse turns nothing.
  auto* body = p.Find<Movement>();
  InputFrame turning;
  turning.mouseDelta = Vec2{30, 0};
  turning.down.set(static_cast<size_t>(Key::Escape));
  turning.up.set(static_cast<size_t>(Key::Escape));
  p.Frame(turning);
  ASSERT_TRUE(Setting_Key::isGame_Pause);
  const Quat heading = body->GetTransform().Rotation();
  for (int i = 0; i < 20; ++i) {
    InputFrame f;
    f.mouseDelta = Vec2{30, 0};
    p.Frame(f);
  }
  EXPECT_EQ(p.world->GetTime().TimeScale(), 0.0f);
  EXPECT_FALSE(Input::CursorLocked(*p.world));
  EXPECT_TRUE(p.world->GetScene().FindByName("Settings Panel") != nullptr);
  const Quat still = body->GetTransform().Rotation();
  EXPECT_NEAR(Dot(heading, still), 1.0f, 1e-6f) << "the view turned while paused";

  p.Click("Home Button");
  EXPECT_FALSE(Setting_Key::isGame_Pause);
  ASSERT_TRUE(p.WaitForScene("MainMenu", 3));
  p.Idle(90);

  p.Click("Start Practice");
  EXPECT_EQ(p.world->Settings().GetString("GameMod", ""), "Practice");
  ASSERT_TRUE(p.WaitForScene("01_Level", 3));
  ASSERT_TRUE(p.WaitForIntro());
  p.Press(Key::Escape);
  p.Idle(2);
  p.Click("Home Button");
  ASSERT_TRUE(p.WaitForScene("MainMenu", 3));
  p.Idle(90);

  EXPECT_FALSE(p.world->QuitRequested());
  p.Click("Exit");
  EXPECT_TRUE(p.world->QuitRequested());
}

TEST(FrontendTouch, StickWalksKeysActAndAKeyIsNoLookDrag) {
  Player p(true);
  p.world->Settings().SetString("GameMod", "Practice");
  ASSERT_TRUE(p.world->LoadScene("01_Level")) << p.world->LastError();
  // What --mobile does for the phone build.
  p.Find<Cross_Input>()->isMobile = true;
  ASSERT_TRUE(p.WaitForIntro());
  p.Idle(2);
  auto* body = p.Find<Movement>();
  auto* in = p.Find<Cross_Input>();

  // The stick: a finger held above its centre walks the player forward.
  const Vec3 from = body->GetTransform().Position();
  const Vec2 stick = p.Centre("Joystick");
  InputFrame down;
  down.hasMousePosition = true;
  down.mousePosition = stick;
  down.down.set(static_cast<size_t>(Key::Mouse0));
  p.Frame(down);
  for (int i = 0; i < 60; ++i) {
    InputFrame f;
    f.hasMousePosition = true;
    f.mousePosition = stick + Vec2{0, 80};
    p.Frame(f);
  }
  EXPECT_GT(in->_Vertical, 0.5f);
  InputFrame up;
  up.hasMousePosition = true;
  up.mousePosition = stick + Vec2{0, 80};
  up.up.set(static_cast<size_t>(Key::Mouse0));
  p.Frame(up);
  EXPECT_GT(Distance(from, body->GetTransform().Position()), 0.5f);

  // Every key with the mouse as the finger.
  auto touchKey = [&](const std::string& name, bool press) {
    InputFrame f;
    f.hasMousePosition = true;
    f.mousePosition = p.Centre(name);
    (press ? f.down : f.up).set(static_cast<size_t>(Key::Mouse0));
    p.Frame(f);
  };
  auto pulses = [&](bool Cross_Input::*flag, int frames) {
    int n = in->*flag ? 1 : 0;
    for (int i = 0; i < frames; ++i) {
      p.Frame();
      n += in->*flag ? 1 : 0;
    }
    return n;
  };
  // The fire and drop keys show while the shotgun is held (the controller's rules), the unlock
  // key while a lock is looked at: put the gun in the hand, then face the bomb.
  Entity* gun = p.world->GetScene().FindByName("Shotgun(Clone)");
  ASSERT_NE(gun, nullptr);
  // A hidden key leaves no empty disc behind.
  Image* fireBack = p.world->GetScene().FindByName("Fire Key Back")->GetComponent<Image>();
  EXPECT_FALSE(fireBack->Enabled());
  // As the controller hands it over: the item stops sticking to where it lay.
  gun->GetComponent<Com::Vostrane::Player::Controll_Object>()->isSet_Parent_To_Cabinet = false;
  p.Find<Com::Vostrane::Player::Left_Hand>()->Set_Object_In_Hand(gun);
  // The hand names what it holds a few frames later, the controller a frame after that.
  p.Idle(8);
  EXPECT_TRUE(fireBack->Enabled());
  touchKey("Fire Key", true);
  touchKey("Fire Key", false);
  EXPECT_EQ(pulses(&Cross_Input::isFire, 5), 1) << "fire";
  touchKey("Drop Key", true);
  int drops = in->isDropObject ? 1 : 0;
  touchKey("Drop Key", false);
  EXPECT_EQ(drops + pulses(&Cross_Input::isDropObject, 5), 1) << "drop";
  body->GetTransform().SetPosition(Vec3{8.9f, 0.02f, -6.3f});
  body->GetTransform().SetRotation(Quat::Euler(0, 180, 0));
  body->xRotation = 42;
  p.world->GetScene().FindByName("Main Camera")->GetTransform().SetLocalRotation(Quat::Euler(42, 0, 0));
  p.Idle(3);
  touchKey("Unlock Key", true);
  p.Idle(10);
  EXPECT_TRUE(in->isUnloackKey) << "unlock, held";
  touchKey("Unlock Key", false);
  EXPECT_FALSE(in->isUnloackKey) << "unlock, let go";
  touchKey("Crouch Key", true);
  touchKey("Crouch Key", false);
  EXPECT_TRUE(in->isCrouch);
  EXPECT_EQ(p.world->GetScene().FindByName("Crouch Key")->GetComponent<Image>()->Sprite().name, "icon_crouch");
  touchKey("Crouch Key", true);
  touchKey("Crouch Key", false);
  EXPECT_FALSE(in->isCrouch);
  EXPECT_EQ(p.world->GetScene().FindByName("Crouch Key")->GetComponent<Image>()->Sprite().name, "icon_stand");

  // Stand before the bedroom's door to the kitchen, facing it.
  body->GetTransform().SetPosition(Vec3{-6.7f, 0.02f, -1.6f});
  body->GetTransform().SetRotation(Quat::Euler(0, 0, 0));
  body->xRotation = 0;
  p.world->GetScene().FindByName("Main Camera")->GetTransform().SetLocalRotation(Quat::Identity());
  p.Idle(3);
  Com::Vostrane::Environmet::Door* door = nullptr;
  for (auto& e : p.world->GetScene().Entities())
    if (e->Name() == "Door_Bedroom_Kitchen") door = e->GetComponent<Com::Vostrane::Environmet::Door>();
  ASSERT_NE(door, nullptr);
  ASSERT_FALSE(door->isDoor_Open);

  // The action key, pressed with a drag as a finger would: the door opens, the view holds.
  const Quat heading = body->GetTransform().Rotation();
  const Vec2 key = p.Centre("Action Key");
  InputFrame press;
  press.hasMousePosition = true;
  press.mousePosition = key;
  press.down.set(static_cast<size_t>(Key::Mouse0));
  p.Frame(press);
  InputFrame drag;
  drag.hasMousePosition = true;
  drag.mousePosition = key + Vec2{6, 0};
  p.Frame(drag);
  InputFrame release;
  release.hasMousePosition = true;
  release.mousePosition = key + Vec2{6, 0};
  release.up.set(static_cast<size_t>(Key::Mouse0));
  p.Frame(release);
  p.Idle(60);
  EXPECT_TRUE(door->isDoor_Open);
  EXPECT_NEAR(Dot(heading, body->GetTransform().Rotation()), 1.0f, 1e-6f) << "the key press also turned the view";

  // Paused from the settings key, a look drag on the right half moves nothing.
  p.Click("Settings Key");
  ASSERT_TRUE(Setting_Key::isGame_Pause);
  const Quat paused = body->GetTransform().Rotation();
  InputFrame look;
  look.hasMousePosition = true;
  look.mousePosition = Vec2{900, 500};
  look.down.set(static_cast<size_t>(Key::Mouse0));
  p.Frame(look);
  for (int i = 0; i < 20; ++i) {
    InputFrame f;
    f.hasMousePosition = true;
    f.mousePosition = Vec2{900.0f + 10 * i, 500};
    p.Frame(f);
  }
  EXPECT_NEAR(Dot(paused, body->GetTransform().Rotation()), 1.0f, 1e-6f);
  InputFrame lift;
  lift.hasMousePosition = true;
  lift.mousePosition = Vec2{1090, 500};
  lift.up.set(static_cast<size_t>(Key::Mouse0));
  p.Frame(lift);
  p.Click("Back Button");
  EXPECT_FALSE(Setting_Key::isGame_Pause);
  EXPECT_EQ(p.world->GetTime().TimeScale(), 1.0f);
}

// The game itself, from its first scene, on a written pointer script: the menu's buttons at
// their places on a 1280x720 screen. The run must end through the Exit button, well before the
// frame limit, with status 0.
TEST(FrontendLoop, TheGameStartsAtTheSplashAndItsExitButtonEndsTheProcess) {
  // One folder per test process: builds on one machine run this test side by side.
  const std::string dir = testing::TempDir() + "frontend_loop_" + std::to_string(getpid());
  std::filesystem::create_directories(dir + "/settings");
  const std::string script = dir + "/clicks.jsonl";
  auto click = [](int frame, int x, int y) {
    return "{\"frame\": " + std::to_string(frame) + ", \"mouse\": [" + std::to_string(x) + ", " + std::to_string(y) +
           "], \"down\": \"Mouse0\"}\n{\"frame\": " + std::to_string(frame + 1) + ", \"up\": \"Mouse0\"}\n";
  };
  std::ofstream(script) << "{\"inputScript\": 1, \"screen\": [1280, 720], \"mobile\": false}\n"
                        << click(400, 510, 350)                     // Easy, once the menu is open
                        << "{\"frame\": 1100, \"hold\": \"Escape\"}\n"  // pause in the level
                        << click(1110, 505, 209)                    // Home
                        << click(1260, 250, 350)                    // Practice
                        << "{\"frame\": 1900, \"hold\": \"Escape\"}\n" << click(1910, 505, 209)
                        << click(2060, 1030, 170);                  // Exit
  const std::string cmd = std::string(HX_APP_PATH) + " --headless --seed 3 --network local --settings " + dir +
                          "/settings --replay " + script + " --frames 4000 --report 2>/dev/null";
  std::string out;
  int status = -1;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    while (fgets(buf, sizeof buf, p)) out += buf;
    status = pclose(p);
  }
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("headless: scene=MainMenu frames=2062 "), std::string::npos) << out;
  // The last game chosen was Practice, and the store kept it.
  std::ifstream in(dir + "/settings/settings.json");
  const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(stored.find("\"Practice\""), std::string::npos) << stored;
  std::filesystem::remove_all(dir);
}

}  // namespace
