// The shared UI animations: the press effect with its random click, the label pulse and its
// shared flag, and the two panel slides, timed frame by frame.
#include "frontend_fixture.h"

#include <algorithm>

#include "game/frontend/load_ui.h"
#include "platform/core/scene.h"
#include "platform/ui/pointer_event_data.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_label.h"

namespace {

using namespace Platform;
using Com::Vostrane::UI::Load_UI;
using FrontendTest::Fixture;

// A button that switches two panels, a pulsing label and a holder script for sequences.
const char* kScene = R"({"entities": [
  {"id": 1, "name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}]},
  {"id": 2, "name": "A", "parent": 1, "components": [{"type": "RectTransform"}]},
  {"id": 3, "name": "B", "parent": 1, "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [0, -500]}}]},
  {"id": 4, "name": "Switch", "parent": 1, "components": [
    {"type": "RectTransform", "fields": {"anchoredPosition": [0, 40]}}, {"type": "Image"},
    {"type": "Load_UI", "fields": {"UI_Effect": {"asset": "UI_Effect"}, "Hide_Canvas": {"entity": 2},
                                   "Show_Canvas": {"entity": 3}}}]},
  {"id": 5, "name": "Label", "parent": 1, "components": [{"type": "RectTransform"}, {"type": "TextLabel"}]}
]})";

class UiEffectTest : public Fixture {
 protected:
  void SetUp() override {
    Load(kScene);
    // Round values that fall on whole frames at 60 per second: 0.1 s is 6 frames, 0.2 s is 12 and
    // 0.5 s is 30. The hidden position of -500 is where the scene places panel B.
    auto& e = Effect();
    e._Click_Effect_Timer = 0.1f;
    e._Click_Y_Value = 0.8f;
    e._Waiting_Timer = 0.2f;
    e._Effect_Duration = 0.5f;
    e._Hide_Slide_Value = Vec2{0, -500};
    e._Text_Fade_Value = 0.2f;
    e._Text_fade_Duration = 0.5f;
    button = world.GetScene().FindFirst<Load_UI>();
    a = Named("A")->GetComponent<RectTransform>();
    b = Named("B")->GetComponent<RectTransform>();
    Step();  // the button records its height before its first frame
  }
  // Calls the handler directly with a default event, so the press begins between two steps and the
  // next Step is its first frame.
  void Click() { button->OnPointerClick(PointerEventData{}); }
  // One axis is enough here, because the first press test checks that the three axes stay equal.
  float ButtonScale() { return button->GetTransform().LocalScale().x; }

  // These point into the loaded scene, which owns the objects.
  Load_UI* button = nullptr;
  RectTransform* a = nullptr;
  RectTransform* b = nullptr;
};

// Covers the whole press: the recorded height, one sound at once, then the scale over time.
TEST_F(UiEffectTest, PressScalesDownHoldsAndReturnsWithOneRandomClick) {
  EXPECT_FLOAT_EQ(button->_Current_Y, 40.0f);
  Click();
  // The sound starts within the click, at the world origin.
  auto shots = OneShots();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0]->GetTransform().Position(), (Vec3{0, 0, 0}));
  const int pick = Effect().Select_Random;
  // Both bounds are asserted, not just expected, because the index is used on the clip list right
  // after.
  ASSERT_GE(pick, 0);
  ASSERT_LT(pick, static_cast<int>(Effect().s_Click_Sound_Effect.size()));
  EXPECT_EQ(shots[0]->Clip(), Effect().s_Click_Sound_Effect[static_cast<size_t>(pick)]);
  // Down for 0.1 s, uniformly, then back up over the next 0.1 s.
  float lowest = 1;
  int lowestFrame = 0;
  // 14 frames are 0.233 s, a little more than the 0.2 s that the press takes down and up.
  for (int i = 1; i <= 14; ++i) {
    Step();
    const Vec3 s = button->GetTransform().LocalScale();
    EXPECT_FLOAT_EQ(s.x, s.y);
    EXPECT_FLOAT_EQ(s.x, s.z);
    if (s.x < lowest) {
      lowest = s.x;
      lowestFrame = i;
    }
  }
  // The target is 0.8 after 6 frames, a change of about 0.033 a frame. Missing the low point by
  // one frame still gives about 0.833, so 0.86 leaves room for that but not for a press that stops
  // halfway.
  EXPECT_LT(lowest, 0.86f);
  EXPECT_GE(lowestFrame, 5);
  EXPECT_LE(lowestFrame, 7);
  EXPECT_NEAR(ButtonScale(), 1.0f, 1e-3f);
  // The press leaves the position alone.
  EXPECT_FLOAT_EQ(button->GetEntity().GetComponent<RectTransform>()->GetAnchoredPosition().y, 40.0f);
}

// 60 draws make a missed clip very unlikely. With five clips, for example, the chance of not
// seeing a given one is 0.8 to the power of 60, under two in a million.
TEST_F(UiEffectTest, ClickSoundsAreDrawnFromTheWholeList) {
  std::vector<int> seen(Effect().s_Click_Sound_Effect.size(), 0);
  for (int i = 0; i < 60; ++i) {
    Click();
    ++seen[static_cast<size_t>(Effect().Select_Random)];
    Step();
  }
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_GT(seen[i], 0) << "clip " << i << " never picked";
}

TEST_F(UiEffectTest, WithoutClipsThePressStillScalesSilently) {
  Effect().s_Click_Sound_Effect.clear();
  Click();
  EXPECT_TRUE(OneShots().empty());
  // After 5 of the 6 frames down the scale is about 1 - 0.2 * 5 / 6 = 0.833, so the missing sound
  // has not cut the animation short.
  Step(5);
  EXPECT_LT(ButtonScale(), 0.87f);
}

// The second press comes while the scale is about 0.9. If it took that as the button's full size,
// the button would end there and shrink a little with each quick press.
TEST_F(UiEffectTest, OverlappingPressesEndAtFullSize) {
  Click();
  Step(3);
  Click();
  Step(40);
  EXPECT_NEAR(ButtonScale(), 1.0f, 1e-3f);
}

// With a wait of 0.2 s and a slide of 0.5 s, A moves from 0.2 to 0.7 s and B from 0.4 to 0.9 s.
// The steps below stop at frames 11, 13, 25 and 85.
TEST_F(UiEffectTest, PanelSlideWaitsThenMovesOutThenIn) {
  Click();
  Step(11);  // 0.183 s: nothing has moved yet
  EXPECT_EQ(a->GetAnchoredPosition(), (Vec2{0, 0}));
  Step(2);  // past 0.2 s: A is leaving
  EXPECT_LT(a->GetAnchoredPosition().y, 0.0f);
  EXPECT_EQ(b->GetAnchoredPosition(), (Vec2{0, -500}));
  // The second wait counts from the start of the first move, so B sets off while A still moves.
  Step(12);  // 0.417 s
  EXPECT_GT(b->GetAnchoredPosition().y, -500.0f);
  EXPECT_GT(a->GetAnchoredPosition().y, -500.0f);
  Step(60);
  EXPECT_EQ(a->GetAnchoredPosition(), (Vec2{0, -500}));
  EXPECT_EQ(b->GetAnchoredPosition(), (Vec2{0, 0}));
}

// The second click falls inside the first one's 0.2 s wait, so both switches are under way
// together. The repeat must lead to the same end, not swap the panels back.
TEST_F(UiEffectTest, TwoQuickSwitchesEndWhereOneDoes) {
  Click();
  Step(2);
  Click();
  Step(120);
  EXPECT_EQ(a->GetAnchoredPosition(), (Vec2{0, -500}));
  EXPECT_EQ(b->GetAnchoredPosition(), (Vec2{0, 0}));
}

TEST_F(UiEffectTest, ZeroWaitMovesTheLeavingPanelNextFrameAndTheArrivingOneAFrameLater) {
  Effect()._Waiting_Timer = 0;
  Click();
  // Even with no wait, the click itself moves nothing.
  EXPECT_EQ(a->GetAnchoredPosition(), (Vec2{0, 0}));
  Step();  // the first wait ends: A starts (its tween applies from this frame's update on)
  Step();
  EXPECT_LT(a->GetAnchoredPosition().y, 0.0f);
  EXPECT_GT(b->GetAnchoredPosition().y, -500.0f);
}

TEST_F(UiEffectTest, StartSlideJumpsEveryPanelOutThenSlidesTheStartPanelIn) {
  // Both panels start in view, so B's jump to the hidden position can be seen.
  a->SetAnchoredPosition(Vec2{0, 0});
  b->SetAnchoredPosition(Vec2{0, 0});
  // The button serves only as the script that runs the sequence; its own two panels play no part
  // in the call.
  button->StartSequence(Effect()._Start_UI({Ref<RectTransform>(a), Ref<RectTransform>(b)}, Ref<RectTransform>(a)));
  Step();
  EXPECT_EQ(b->GetAnchoredPosition(), (Vec2{0, -500}));
  EXPECT_LT(a->GetAnchoredPosition().y, -400.0f) << "out at once, then on its way back";
  Step(2);
  EXPECT_GT(a->GetAnchoredPosition().y, -500.0f);
  // 43 frames in all are about 0.72 s, past the half-second slide.
  Step(40);
  EXPECT_EQ(a->GetAnchoredPosition(), (Vec2{0, 0}));
  EXPECT_EQ(b->GetAnchoredPosition(), (Vec2{0, -500}));
}

// With an empty hide list A is left where it is, which the last check confirms, and B still slides
// in.
TEST_F(UiEffectTest, StartSlideWithNothingToHideOnlyBringsTheStartPanel) {
  b->SetAnchoredPosition(Vec2{0, -500});
  button->StartSequence(Effect()._Start_UI({}, Ref<RectTransform>(b)));
  Step(40);
  EXPECT_EQ(b->GetAnchoredPosition(), (Vec2{0, 0}));
  EXPECT_EQ(a->GetAnchoredPosition(), (Vec2{0, 0}));
}

TEST_F(UiEffectTest, LabelPulseGoesDownAndUpOnceThenClearsTheSharedFlag) {
  auto* text = Named("Label")->GetComponent<TextLabel>();
  // The caller sets the flag before starting the pulse, and the sequence clears it when it is
  // done.
  Effect().isFade = true;
  button->StartSequence(Effect()._Label_Fade_In_Out_Effect_Co(Ref<TextLabel>(text)));
  float lowest = 1;
  // Down and up take 30 frames each, so the flag must still be set at frame 59 and be clear by
  // frame 61.
  for (int i = 1; i <= 59; ++i) {
    Step();
    lowest = std::min(lowest, text->GetColor().a);
    EXPECT_TRUE(Effect().isFade) << "frame " << i;
  }
  EXPECT_NEAR(lowest, 0.2f, 0.06f);
  Step(2);
  EXPECT_FALSE(Effect().isFade);
  Step(30);
  EXPECT_NEAR(text->GetColor().a, 1.0f, 1e-3f) << "once: no second pulse by itself";
}

// Switching the entity off stops the sequence before it reaches the part that clears the flag. As
// the flag is shared, whoever cuts a pulse off has to clear it, or a menu that waits for it will
// not start its own.
TEST_F(UiEffectTest, APulseCutOffByItsScriptLeavesTheFlagSet) {
  auto* text = Named("Label")->GetComponent<TextLabel>();
  Effect().isFade = true;
  button->StartSequence(Effect()._Label_Fade_In_Out_Effect_Co(Ref<TextLabel>(text)));
  Step(5);
  button->GetEntity().SetActive(false);
  Step(120);
  EXPECT_TRUE(Effect().isFade);
}

}  // namespace
