// The splash timeline, the menu's arrival after it, and the menu's opening and pulse.
#include "frontend_fixture.h"

#include <algorithm>

#include "game/frontend/main_menu_manager.h"
#include "platform/core/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_label.h"

namespace {

using namespace Platform;
using FrontendTest::Fixture;

// Load_Timer is 0.5 here, so the fixed half second that the timeline test counts in is 30 frames.
// The entity references in the last component go by id, so the ids of the three images must match
// them.
const char* kSplash = R"({"entities": [
  {"id": 1, "name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}]},
  {"id": 2, "name": "Company", "parent": 1, "components": [{"type": "RectTransform"}, {"type": "Image"}]},
  {"id": 3, "name": "Game", "parent": 1, "components": [{"type": "RectTransform"}, {"type": "Image"}]},
  {"id": 4, "name": "Cover", "parent": 1, "components": [{"type": "RectTransform"}, {"type": "Image"}]},
  {"id": 5, "name": "Splash", "components": [{"type": "Start_Scene", "fields": {
    "_Scene_Load": {"asset": "Load_Scene"}, "Load_Timer": 0.5, "_Company_Logo": {"entity": 2},
    "_Game_Logo": {"entity": 3}, "_TR_Image": {"entity": 4}}}]}
]})";

// Reads the timeline off the images' colours alone, without looking at the splash script's own
// state.
class SplashTest : public Fixture {
 protected:
  // Needs an entity of that name with an Image on it, since the result is dereferenced directly.
  float Alpha(const char* name) { return Named(name)->GetComponent<Image>()->GetColor().a; }
};

TEST_F(SplashTest, LogosOneAfterTheOtherWithAGapThenTheCoverAndTheMenu) {
  Load(kSplash);
  // Gives the cover's fade the same length as the other steps, so the whole timeline falls on
  // multiples of 30 frames.
  Loader().Scene_Transaction_Timer = 0.5f;
  // L = 0.5 s = 30 frames. Samples: (frame, company, game, cover), -1 = "between 0 and 1".
  struct Sample {
    int frame;
    float company, game, cover;
  };
  // Company rises between frames 30 and 60 and is gone by 90, nothing shows until 120, Game rises
  // to 150 and is gone by 180, then the cover rises towards 210. The samples at 29, 119 and 209
  // sit one frame before a boundary, to catch a step that starts or ends early.
  const Sample samples[] = {{2, 0, 0, 0},    {29, 0, 0, 0},   {45, -1, 0, 0}, {60, 1, 0, 0},  {90, 0, 0, 0},
                            {105, 0, 0, 0},  {119, 0, 0, 0},  {135, 0, -1, 0}, {150, 0, 1, 0}, {180, 0, 0, 0},
                            {195, 0, 0, -1}, {209, 0, 0, 1}};
  int at = 0;
  for (const Sample& s : samples) {
    // Sample frames are absolute while Step takes a count, so the distance from the last sample is
    // stepped: from 29 to 45 that is 16 frames.
    Step(s.frame - at);
    at = s.frame;
    SCOPED_TRACE(testing::Message() << "frame " << s.frame);
    for (auto [name, want] : {std::pair{"Company", s.company}, std::pair{"Game", s.game}, std::pair{"Cover", s.cover}}) {
      const float a = Alpha(name);
      // A sample in mid-fade is held only to a wide band, so the test does not depend on the exact
      // curve of the fade.
      if (want < 0) {
        EXPECT_GT(a, 0.05f) << name;
        EXPECT_LT(a, 0.95f) << name;
      } else {
        EXPECT_NEAR(a, want, 0.02f) << name;
      }
    }
    // Never both logos at once.
    EXPECT_TRUE(Alpha("Company") < 0.01f || Alpha("Game") < 0.01f);
    EXPECT_EQ(world.GetScene().Name(), "fixture");
  }
  // Six times L, then the cover's fade: the menu arrives at 3.5 s.
  Step(211 - at);
  // The last sample left the clock at frame 209, so two more frames were stepped. Seven times 30
  // is 210, and the one frame beyond it lets the scene change take effect.
  EXPECT_EQ(world.GetScene().Name(), "MainMenu");
}

// Uses the scene files by name instead of the small text scene, so it depends on no exact timing,
// only on the handover happening.
TEST_F(SplashTest, TheShippedSplashHandsOverToTheShippedMenu) {
  Com::Vostrane::RegisterGameTypes();
  ASSERT_TRUE(world.LoadScene("Splash")) << world.LastError();
  int frames = 0;
  // The limit is 1200 frames, 20 s of game time. A splash that never ends then fails the name
  // check below instead of hanging the test.
  while (world.GetScene().Name() == "Splash" && frames < 60 * 20) {
    Step();
    ++frames;
  }
  EXPECT_EQ(world.GetScene().Name(), "MainMenu");
  EXPECT_NE(world.GetScene().FindFirst<Com::Vostrane::UI::Main_Menu_Manager>(), nullptr);
}

// The cover starts with alpha 0, so finding it opaque after the first frame proves that the menu
// did it. The start panel is in the hide list as well as being the one to show, so it has to go
// out before it comes in.
const char* kMenu = R"({"entities": [
  {"id": 1, "name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}]},
  {"id": 2, "name": "Start Panel", "parent": 1, "components": [{"type": "RectTransform"}]},
  {"id": 3, "name": "Other Panel", "parent": 1, "components": [{"type": "RectTransform"}]},
  {"id": 4, "name": "Pulse", "parent": 2, "components": [{"type": "RectTransform"}, {"type": "TextLabel"}]},
  {"id": 5, "name": "Cover", "parent": 1, "components": [{"type": "RectTransform"},
    {"type": "Image", "fields": {"color": [0, 0, 0, 0]}}]},
  {"id": 6, "name": "Menu", "components": [{"type": "Main_Menu_Manager", "fields": {
    "UI_Effect": {"asset": "UI_Effect"}, "_Start_Text": {"entity": 4}, "s_Load_Next": {"asset": "Load_Scene"},
    "s_TR_Image": {"entity": 5}, "_All_Hide_UI": [{"entity": 2}, {"entity": 3}], "_Start_Show_Ui": {"entity": 2}}}]}
]})";

class MenuTest : public Fixture {
 protected:
  void SetUp() override {
    Com::Vostrane::RegisterGameTypes();
    // Values before the menu's first frame: the asset is read when the scene is.
    ASSERT_TRUE(world.LoadSceneFromText(kMenu, "menu")) << world.LastError();
    // These go into the effect asset that the menu refers to. They fix a slide of 15 frames to and
    // from y = -800, and a pulse of 30 frames each way between alpha 1 and 0.3.
    auto& e = Effect();
    e._Hide_Slide_Value = Vec2{0, -800};
    e._Effect_Duration = 0.25f;
    e._Text_Fade_Value = 0.3f;
    e._Text_fade_Duration = 0.5f;
    // With half a second for each, the cover stays opaque until about frame 30 and is clear again
    // by about frame 60.
    Loader().Start_Transaction_Timer = 0.5f;
    Loader().Scene_Transaction_Timer = 0.5f;
  }
  Vec2 Pos(const char* name) { return Named(name)->GetComponent<RectTransform>()->GetAnchoredPosition(); }
  float CoverAlpha() { return Named("Cover")->GetComponent<Image>()->GetColor().a; }
  float PulseAlpha() { return Named("Pulse")->GetComponent<TextLabel>()->GetColor().a; }
};

TEST_F(MenuTest, PanelsJumpOutTheStartPanelArrivesWhileTheCoverIsStillOpaque) {
  // Sounds are compared with this count, so one that is already there does not matter.
  size_t before = OneShots().size();
  Step();
  EXPECT_EQ(Pos("Other Panel"), (Vec2{0, -800}));
  EXPECT_EQ(Pos("Start Panel"), (Vec2{0, -800}));
  EXPECT_NEAR(CoverAlpha(), 1.0f, 1e-3f);
  Step(20);  // 0.35 s: the start panel is in, the cover opaque, no entry sound yet
  EXPECT_EQ(Pos("Start Panel"), (Vec2{0, 0}));
  EXPECT_EQ(Pos("Other Panel"), (Vec2{0, -800}));
  EXPECT_NEAR(CoverAlpha(), 1.0f, 1e-3f);
  EXPECT_EQ(OneShots().size(), before);
  Step(10);  // past 0.5 s: the cover fades and the entry sound starts with the fade
  EXPECT_LT(CoverAlpha(), 1.0f);
  EXPECT_EQ(OneShots().size(), before + 1);
  // At frame 31 the half-second fade has barely begun. The band reaches from 0.6 to 1.0, so a
  // sound that waited for the end of the fade would meet an alpha near 0 and fail.
  EXPECT_NEAR(CoverAlpha(), 0.8f, 0.2f) << "the sound comes at the start of the fade, not its end";
  Step(40);
  EXPECT_NEAR(CoverAlpha(), 0.0f, 1e-3f);
}

TEST_F(MenuTest, TheLabelPulsesWithoutPause) {
  // Three pulses of one second each: down to the fade value and up again, back to back.
  std::vector<float> alpha;
  // One alpha per frame for 180 frames, so each pulse fills a block of 60 samples.
  for (int i = 0; i < 180; ++i) {
    Step();
    alpha.push_back(PulseAlpha());
  }
  for (int pulse = 0; pulse < 3; ++pulse) {
    auto lo = std::min_element(alpha.begin() + pulse * 60, alpha.begin() + pulse * 60 + 60);
    // The high point is looked for in the second half of the block only. The first half starts
    // near 1 anyway, so searching it would hide a pulse that never comes back up.
    auto hi = std::max_element(alpha.begin() + pulse * 60 + 30, alpha.begin() + pulse * 60 + 60);
    EXPECT_NEAR(*lo, 0.3f, 0.02f) << "pulse " << pulse;
    EXPECT_NEAR(*hi, 1.0f, 0.02f) << "pulse " << pulse;
  }
}

// The flag lives in the shared effect, so a pulse run by some other script blocks this one too.
// The menu has to keep checking it, because the pulse must start once the flag clears.
TEST_F(MenuTest, APulseRunningElsewhereKeepsTheMenuFromStartingOne) {
  Effect().isFade = true;
  Step(90);
  EXPECT_NEAR(PulseAlpha(), 1.0f, 1e-3f);
  Effect().isFade = false;
  float lowest = 1;
  // Going down takes 30 frames, so 40 are enough to reach the low point with a few to spare.
  for (int i = 0; i < 40; ++i) {
    Step();
    lowest = std::min(lowest, PulseAlpha());
  }
  EXPECT_NEAR(lowest, 0.3f, 0.02f);
}

}  // namespace
