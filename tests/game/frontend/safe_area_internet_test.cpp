// The safe-area fit for phones with and without a notch, and the internet check's hold on
// game time together with the pause flag.
#include "frontend_fixture.h"

#include <algorithm>

#include "game/frontend/check_internet.h"
#include "game/frontend/ui_info_text.h"
#include "game/frontend/ui_safe_area.h"
#include "game/player/setting_key.h"
#include "platform/core/scene.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_label.h"

namespace {

using namespace Platform;
using namespace Com::Vostrane::UI;
using Com::Vostrane::InputSystem::Setting_Key;

// The panel starts stretched over the whole canvas with no size offset, so any change of its
// anchors comes from the safe-area script.
const char* kPanel = R"({"entities": [
  {"id": 1, "name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}]},
  {"id": 2, "name": "Panel", "parent": 1, "components": [
    {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
    {"type": "UI_Safe_Area"}]},
  {"id": 3, "name": "Info", "parent": 2, "components": [{"type": "RectTransform"}, {"type": "TextLabel"},
    {"type": "UI_INFO_TEXT"}]}
]})";

// Each expected anchor is an edge of the safe rectangle divided by the screen size. A notch of 120
// on the left of 2400 gives 0.05; one on the right ends the area at 2280 / 2400 = 0.95. The
// rectangle is x, y, width and height with y counted from the bottom, so a bar of 60 below raises
// the lower anchor to 60 / 1080, while the top stays at (60 + 1020) / 1080 = 1.
TEST(SafeArea, AnchorsFollowTheNotch) {
  struct Case {
    const char* what;
    int w, h;
    std::optional<ScreenRect> safe;
    Vec2 min, max;
  };
  const Case cases[] = {
      {"no notch", 1280, 720, std::nullopt, {0, 0}, {1, 1}},
      {"notch on the left", 2400, 1080, ScreenRect{120, 0, 2280, 1080}, {0.05f, 0}, {1, 1}},
      {"notch on the right, bar below", 2400, 1080, ScreenRect{0, 60, 2280, 1020}, {0, 60.0f / 1080}, {0.95f, 1}},
      {"notch on top in portrait", 1080, 2400, ScreenRect{0, 0, 1080, 2280}, {0, 0}, {1, 0.95f}},
  };
  // These worlds do not come from the fixture, whose Load would register the types, so it is done
  // here before any scene text is read.
  Com::Vostrane::RegisterGameTypes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorldOptions o;
    o.device.screenWidth = c.w;
    o.device.screenHeight = c.h;
    o.device.safeArea = c.safe;
    // Screen size and safe area are handed over at construction, so each case needs a world of its
    // own.
    World world(o);
    ASSERT_TRUE(world.LoadSceneFromText(kPanel, "panel")) << world.LastError();
    auto* fit = world.GetScene().FindFirst<UI_Safe_Area>();
    // Read when created; applied before the first frame.
    EXPECT_NEAR(fit->_Min_Anchor.x, c.min.x, 1e-5f);
    EXPECT_NEAR(fit->_Max_Anchor.y, c.max.y, 1e-5f);
    world.Step(FrontendTest::kFrame);
    auto* rect = world.GetScene().FindByName("Panel")->GetComponent<RectTransform>();
    EXPECT_NEAR(rect->AnchorMin().x, c.min.x, 1e-5f);
    EXPECT_NEAR(rect->AnchorMin().y, c.min.y, 1e-5f);
    EXPECT_NEAR(rect->AnchorMax().x, c.max.x, 1e-5f);
    EXPECT_NEAR(rect->AnchorMax().y, c.max.y, 1e-5f);
    EXPECT_EQ(rect->SizeDelta(), (Vec2{0, 0})) << "offsets stay as designed";
    // c_Text is static and shared by all the worlds of this loop, so it has to point at the label
    // of the current one.
    EXPECT_EQ(UI_INFO_TEXT::c_Text.Get(), world.GetScene().FindByName("Info")->GetComponent<TextLabel>());
  }
}

// The screen starts inactive and its label at alpha 0.5, a value that is neither end of the fade,
// so a fade that has not moved can be recognised.
const char* kCheck = R"({"entities": [
  {"id": 1, "name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}]},
  {"id": 2, "name": "Screen", "parent": 1, "active": false, "components": [{"type": "RectTransform"}]},
  {"id": 3, "name": "Waiting", "parent": 2, "components": [{"type": "RectTransform"},
    {"type": "Internet_Check_Animation"}]},
  {"id": 4, "name": "Waiting Text", "parent": 3, "components": [{"type": "RectTransform"},
    {"type": "TextLabel", "fields": {"color": [1, 1, 1, 0.5]}}]},
  {"id": 5, "name": "Check", "components": [{"type": "Check_Internet", "fields": {"_No_Internet_Screen": {"entity": 2}}}]}
]})";

// Loads the check's scene before each test and replaces the device's network state, so results do
// not depend on the machine's own connection.
class InternetTest : public FrontendTest::Fixture {
 protected:
  void SetUp() override { Load(kCheck); }
  // The pause flag is static and would otherwise carry over into the next test.
  void TearDown() override { Setting_Key::isGame_Pause = false; }
  void Net(NetworkReachability r) { world.GetDevice().SetNetworkOverride(r); }
  bool ScreenUp() { return Named("Screen")->ActiveSelf(); }
  float Scale() { return world.GetTime().TimeScale(); }
};

TEST_F(InternetTest, TimeFollowsTheRouteAndThePauseFlagInTheSameFrame) {
  struct Case {
    NetworkReachability net;
    bool pause;
    bool screen;
    float scale;
  };
  // The rows run one after another in the same world, so they also test the changes between
  // states. Time runs only with a connection and no pause; a pause alone stops time without
  // raising the screen.
  const Case cases[] = {
      {NetworkReachability::ViaLocalAreaNetwork, false, false, 1},
      {NetworkReachability::NotReachable, false, true, 0},
      {NetworkReachability::ViaCarrierDataNetwork, false, false, 1},
      {NetworkReachability::ViaCarrierDataNetwork, true, false, 0},
      {NetworkReachability::NotReachable, true, true, 0},
      {NetworkReachability::ViaLocalAreaNetwork, false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "net " << static_cast<int>(c.net) << " pause " << c.pause);
    Net(c.net);
    Setting_Key::isGame_Pause = c.pause;
    Step();
    EXPECT_EQ(ScreenUp(), c.screen);
    EXPECT_EQ(Check_Internet::isInternet, !c.screen);
    EXPECT_EQ(Scale(), c.scale);
  }
}

TEST_F(InternetTest, AStopSetElsewhereLastsOneFrame) {
  Net(NetworkReachability::ViaLocalAreaNetwork);
  Step();
  // The check sets the time scale again on each frame, so code that wants time to stay stopped has
  // to use the pause flag.
  world.GetTime().SetTimeScale(0);
  Step();
  EXPECT_EQ(Scale(), 1.0f);
}

TEST_F(InternetTest, TheWaitingTextBreathesInGameTimeAndHoldsWhileTimeStops) {
  Net(NetworkReachability::NotReachable);
  Step();  // the screen comes up; the animation starts before its first frame
  auto* text = Named("Waiting Text")->GetComponent<TextLabel>();
  // More than a second of frames, long enough for a fade on real time to have finished its first
  // leg.
  Step(61);
  // Time is stopped: the first fade has not moved.
  EXPECT_NEAR(text->GetColor().a, 0.5f, 1e-3f);
  // With time running (the check keeps it at 0 while the screen is up, so take the check away).
  Named("Check")->SetActive(false);
  // With the check inactive nothing else brings the scale back from 0, so the test does it.
  world.GetTime().SetTimeScale(1);
  // Up to 1 for a second, down to 0.2 for a second, and round again.
  std::vector<float> alpha;
  // 240 frames are four seconds, two full rounds of 120 frames each.
  for (int i = 0; i < 240; ++i) {
    Step();
    alpha.push_back(text->GetColor().a);
  }
  for (int cycle = 0; cycle < 2; ++cycle) {
    auto begin = alpha.begin() + cycle * 120;
    // The peak is due around frame 60 of a round and the low point around frame 120, so the first
    // 70 frames must hold the one and the last 60 the other. The tolerance allows for frames that
    // do not land exactly on the turning points.
    EXPECT_NEAR(*std::max_element(begin, begin + 70), 1.0f, 0.06f) << "cycle " << cycle;
    EXPECT_NEAR(*std::min_element(begin + 60, begin + 120), 0.2f, 0.06f) << "cycle " << cycle;
  }
}

}  // namespace
