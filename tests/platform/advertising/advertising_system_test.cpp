/*
 * Steps a world frame by frame and checks when ad events arrive and what a visible ad does to the
 * game. Loading and showing only queue their outcome, and subscribers hear it during a later Step,
 * so the tests make a call, check that nothing was heard yet, then step. The provider set on the
 * advertising system decides whether a load succeeds and how long it takes. A full-screen ad stops
 * game time, frees the cursor and takes the clicks until it is closed, which puts the earlier
 * state back. Each test has its own world, and the placements are locals that refer to it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/advertising/advertising_system.h"
#include "platform/advertising/banner_view.h"
#include "platform/advertising/interstitial_ad.h"
#include "platform/advertising/rewarded_ad.h"
#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_event_data.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_types.h"

using namespace Platform;

namespace {

// Frame counts in the tests follow from this step: one second is 60 frames, half a second 30.
constexpr float kFrame = 1.0f / 60.0f;

class AdvertisingTest : public ::testing::Test {
 protected:
  // The fixed screen size gives pixel positions a known meaning, for instance {640, 360} as the
  // centre. A failed ASSERT in SetUp keeps the test body from running.
  void SetUp() override {
    RegisterUiTypes(TypeRegistry::Global());
    world.GetDevice().SetScreenSize(1280, 720);
    ASSERT_TRUE(world.LoadSceneFromText(R"({"scene": "Ads", "entities": []})", "ads")) << world.LastError();
    input = &world.GetOrAddSystem<InputSystem>();
  }

  AdvertisingSystem& Ads() { return AdvertisingSystem::Of(world); }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
  // Frames until `done` holds (checked after each), -1 after `max`.
  template <class F>
  int FramesUntil(F done, int max = 2000) {
    // Counting starts at 1, so the result includes the frame that made `done` true. A condition
    // that holds beforehand also gives 1, since it is first checked after a step.
    for (int i = 1; i <= max; ++i) {
      world.Step(kFrame);
      if (done()) return i;
    }
    return -1;
  }
  // A click is a press and a release at the same place, sent as two queued input frames with one
  // step for each. A call therefore advances the world by two frames.
  void Click(Vec2 at) {
    InputFrame down;
    down.hasMousePosition = true;
    down.mousePosition = at;
    down.down.set(static_cast<size_t>(Key::Mouse0));
    input->QueueFrame(down);
    world.Step(kFrame);
    InputFrame up;
    up.hasMousePosition = true;
    up.mousePosition = at;
    up.up.set(static_cast<size_t>(Key::Mouse0));
    input->QueueFrame(up);
    world.Step(kFrame);
  }

  World world{WorldOptions{}};
  // Borrowed from the world, which owns the system; set in SetUp.
  InputSystem* input = nullptr;
};

TEST_F(AdvertisingTest, InitialisationReportsTheAdapterMapOnceAfterTheCall) {
  std::vector<std::pair<std::string, int>> seen;
  int calls = 0;
  Ads().Initialize([&](const InitializationStatus& s) {
    ++calls;
    // Copied out so that the adapters can be examined after the callback has returned.
    seen = s.adapters;
  });
  EXPECT_EQ(calls, 0) << "the callback ran inside the call";
  Steps(3);
  EXPECT_EQ(calls, 1);
  // The house map holds one adapter of each state the game names, and one it does not.
  std::vector<int> states;
  for (auto& [name, state] : seen) states.push_back(state);
  EXPECT_EQ(states, (std::vector<int>{kAdapterReady, kAdapterNotReady, 2}));
}

TEST_F(AdvertisingTest, ProvidersFillFailAndTakeTheirTime) {
  struct Case {
    AdProviderKind kind;
    float loadSeconds;
    std::vector<bool> fills;  // outcome of three loads in a row
    int frames;               // frames from a load to its result
  };
  // The delay applies to failures as well: None reports after 60 frames, just as House fills after
  // 60. Slow needs 600 frames for the same setting of one second. Flaky begins with a failure and
  // then alternates.
  const Case cases[] = {
      {AdProviderKind::House, 1.0f, {true, true, true}, 60},
      {AdProviderKind::House, 0.5f, {true, true, true}, 30},
      {AdProviderKind::None, 1.0f, {false, false, false}, 60},
      {AdProviderKind::Flaky, 1.0f, {false, true, false}, 60},
      {AdProviderKind::Slow, 1.0f, {true, true, true}, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(AdProvider::Name(c.kind) + std::string(" ") + std::to_string(c.loadSeconds));
    Ads().SetProvider(AdProvider(c.kind, c.loadSeconds));
    // A new placement for each case starts with nothing loaded, which `anyFill` relies on.
    RewardedAd ad(world, "pub-1/2");
    std::vector<bool> results;
    ad.OnAdLoaded.Subscribe([&] { results.push_back(true); });
    ad.OnAdFailedToLoad.Subscribe([&](const AdError&) { results.push_back(false); });
    bool anyFill = false;
    for (int i = 0; i < 3; ++i) {
      ad.LoadAd(AdRequest{});
      // Either outcome adds one entry, so growth of the list marks the result of this load. The
      // limit of 1000 frames leaves room for the slowest case at 600.
      size_t before = results.size();
      int frames = FramesUntil([&] { return results.size() > before; }, 1000);
      EXPECT_EQ(frames, c.frames);
      if (frames < 0) break;
      // A failed reload leaves an ad loaded earlier in place.
      anyFill = anyFill || c.fills[static_cast<size_t>(i)];
      // For Flaky the outcomes are fail, fill, fail, so the expected values are false, true, true:
      // the third load fails but the ad from the second is still there.
      EXPECT_EQ(ad.IsLoaded(), anyFill);
    }
    EXPECT_EQ(results, c.fills);
  }
}

TEST_F(AdvertisingTest, EventsComeBetweenFramesAndNeverInsideTheCallThatCausedThem) {
  // With no delay a load could be answered on the spot, which makes this the strictest setting for
  // the rule under test.
  Ads().SetProvider(AdProvider(AdProviderKind::House, 0.0f));
  RewardedAd ad(world, "pub-1/2");
  int depth = 0, maxDepth = 0, loads = 0;
  std::vector<long long> frames;
  ad.OnAdLoaded.Subscribe([&] {
    // A callback that ran inside another would raise the depth to 2 and leave that in `maxDepth`.
    ++depth;
    maxDepth = std::max(maxDepth, depth);
    frames.push_back(world.GetTime().FrameCount());
    // Loading again from inside the callback must not call back from inside this call.
    if (++loads < 3) ad.LoadAd(AdRequest{});
    --depth;
  });
  ad.LoadAd(AdRequest{});
  EXPECT_TRUE(frames.empty());
  Steps(10);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(maxDepth, 1);
  // One load, one frame: each result at a later frame than the load it answers.
  EXPECT_LT(frames[0], frames[1]);
  EXPECT_LT(frames[1], frames[2]);
}

TEST_F(AdvertisingTest, RewardedShowFreezesTheGameUntilClosedAfterTheCountdown) {
  Ads().SetProvider(AdProvider(AdProviderKind::House, 0.0f));
  Ads().SetRewardSeconds(2.0f);
  RewardedAd ad(world, "pub-1/2");
  std::vector<std::string> events;
  ad.OnAdOpening.Subscribe([&] { events.push_back("opening"); });
  ad.OnUserEarnedReward.Subscribe([&](const AdReward&) { events.push_back("reward"); });
  ad.OnAdClosed.Subscribe([&] { events.push_back("closed"); });
  ad.OnAdFailedToShow.Subscribe([&](const AdError&) { events.push_back("failed to show"); });

  // Nothing loaded: the show fails, later, and nothing is put on screen.
  ad.Show();
  EXPECT_TRUE(events.empty());
  Steps(1);
  EXPECT_EQ(events, (std::vector<std::string>{"failed to show"}));
  EXPECT_FALSE(Ads().FullScreenShowing());
  events.clear();

  ad.LoadAd(AdRequest{});
  Steps(1);
  ASSERT_TRUE(ad.IsLoaded());
  // Sets a known running speed for the ad to put back on closing.
  world.GetTime().SetTimeScale(1);
  ad.Show();
  // The freeze takes effect inside Show, whereas the "opening" event waits for the next step.
  EXPECT_EQ(world.GetTime().TimeScale(), 0.0f);
  EXPECT_FALSE(ad.IsLoaded()) << "a shown ad is used up";
  // Something else trying to run the game under the ad is overruled next frame.
  world.GetTime().SetTimeScale(1);
  Steps(1);
  EXPECT_EQ(world.GetTime().TimeScale(), 0.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"opening"}));
  EXPECT_FALSE(Ads().Closable());
  // Until the countdown has ended, a request to close is refused and returns false.
  EXPECT_FALSE(Ads().Close());
  const double gameTime = world.GetTime().GameTime();
  int frames = FramesUntil([&] { return Ads().Closable(); });
  // Two seconds are 120 frames, and the step after Show has used one of them, which leaves 119.
  // The tolerance of one frame absorbs rounding in the summed frame times.
  EXPECT_NEAR(frames, 2 * 60 - 1, 1);
  // The reward is given when the countdown ends, while the ad is still up; it does not wait for
  // the close.
  EXPECT_EQ(events.back(), "reward");
  EXPECT_EQ(world.GetTime().GameTime(), gameTime) << "game time ran under the ad";
  Steps(1);
  ASSERT_NE(Ads().CloseButton(), nullptr);
  EXPECT_TRUE(Ads().CloseButton()->ActiveInHierarchy());
  Click(Ads().CloseButton()->GetComponent<RectTransform>()->ScreenRect().Center());
  EXPECT_FALSE(Ads().FullScreenShowing());
  EXPECT_EQ(world.GetTime().TimeScale(), 1.0f);
  // Closing queues its event like any other call, so "closed" needs one more step.
  Steps(1);
  EXPECT_EQ(events, (std::vector<std::string>{"opening", "reward", "closed"}));
}

TEST_F(AdvertisingTest, ClosingPutsBackAPauseAndTheCursorAsTheyWereBeforeTheAd) {
  Ads().SetProvider(AdProvider(AdProviderKind::House, 0.0f));
  InterstitialAd ad(world, "pub-1/1");
  ad.LoadAd(AdRequest{});
  Steps(1);
  // All three values are the opposite of what an ad or a running game would have, so a close that
  // merely set defaults would fail. They must be in place before Show, which replaces them.
  world.GetTime().SetTimeScale(0);
  input->SetCursorLocked(true);
  input->SetCursorVisible(false);
  ad.Show();
  EXPECT_FALSE(input->CursorLocked()) << "the pointer cannot reach the close button";
  EXPECT_TRUE(input->CursorVisible());
  Steps(1);
  // An interstitial can be closed at once, with Escape too.
  EXPECT_TRUE(Ads().Closable());
  InputFrame esc;
  esc.down.set(static_cast<size_t>(Key::Escape));
  input->QueueFrame(esc);
  Steps(1);
  EXPECT_FALSE(Ads().FullScreenShowing());
  EXPECT_EQ(world.GetTime().TimeScale(), 0.0f);
  EXPECT_TRUE(input->CursorLocked());
  EXPECT_FALSE(input->CursorVisible());
}

// Counts clicks on the game's own button under the ad.
class CountClicks : public Script {
 public:
  int clicks = 0;
  void OnPointerClick(const PointerEventData&) override { ++clicks; }
};

TEST_F(AdvertisingTest, WhileAnAdIsUpTheGamesButtonsGetNoClicks) {
  Scene& scene = world.GetScene();
  Entity* canvas = scene.CreateEntity("Canvas");
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<RectTransform>();
  Entity* button = scene.CreateEntity("Button", canvas);
  auto* rect = button->AddComponent<RectTransform>();
  // The button has to cover the centre of the 1280 by 720 screen, where the clicks at {640, 360}
  // land.
  rect->SetSizeDelta({300, 300});
  button->AddComponent<Image>();
  auto* counter = button->AddComponent<CountClicks>();
  Steps(2);
  Click({640, 360});
  // Proves that the button takes clicks at all; otherwise the unchanged count under the ad would
  // mean nothing.
  ASSERT_EQ(counter->clicks, 1) << "the fixture's button does not take clicks";

  Ads().SetProvider(AdProvider(AdProviderKind::House, 0.0f));
  InterstitialAd ad(world, "pub-1/1");
  ad.LoadAd(AdRequest{});
  Steps(1);
  ad.Show();
  Steps(2);
  Click({640, 360});
  EXPECT_EQ(counter->clicks, 1);
  EXPECT_TRUE(Ads().FullScreenShowing()) << "a click beside the close button closed the ad";
  Click(Ads().CloseButton()->GetComponent<RectTransform>()->ScreenRect().Center());
  EXPECT_FALSE(Ads().FullScreenShowing());
  Steps(1);
  Click({640, 360});
  // Exactly one more than before: the clicks made while the ad was up were dropped, not held back
  // for later.
  EXPECT_EQ(counter->clicks, 2);
}

TEST_F(AdvertisingTest, BannerShowsOnlyLoadedInsideTheSafeAreaAndGoesWhenDestroyed) {
  world.GetDevice().SetScreenSize(2400, 1080);
  // The safe area spans x from 120 to 120 + 2160 = 2280 and y from 0 to 1000, which leaves 80
  // pixels of the 1080 above it. The limits checked below come from these numbers.
  world.GetDevice().SetSafeAreaOverride({120, 0, 2160, 1000});
  Ads().SetProvider(AdProvider(AdProviderKind::House, 0.0f));
  BannerView banner(world, "pub-1/3", AdSize::Banner, AdPosition::Top);
  // Showing before loading puts nothing on screen, but the wish is kept: the banner appears after
  // LoadAd without a second Show.
  banner.Show();
  Steps(2);
  EXPECT_EQ(Ads().BannersOnScreen(), 0) << "a banner that never loaded is on screen";
  int loaded = 0;
  banner.OnAdLoaded.Subscribe([&] { ++loaded; });
  banner.LoadAd(AdRequest{});
  Steps(3);
  EXPECT_EQ(loaded, 1);
  ASSERT_EQ(Ads().BannersOnScreen(), 1);
  ASSERT_NE(Ads().BannerStrip(), nullptr);
  EXPECT_TRUE(Ads().BannerStrip()->ActiveInHierarchy());
  UiRect r = Ads().BannerStrip()->GetComponent<RectTransform>()->ScreenRect();
  EXPECT_GE(r.min.x, 120);
  EXPECT_LE(r.max.x, 2280);
  EXPECT_NEAR(r.max.y, 1000, 1) << "not at the top of the safe area";
  EXPECT_GT(r.Size().y, 40);
  // The banner does not stop the game.
  EXPECT_EQ(world.GetTime().TimeScale(), 1.0f);
  // The strip entity outlives the banner and is only deactivated, so it can still be queried
  // afterwards.
  banner.Destroy();
  Steps(2);
  EXPECT_EQ(Ads().BannersOnScreen(), 0);
  EXPECT_FALSE(Ads().BannerStrip()->ActiveInHierarchy());
  world.GetDevice().SetScreenSize(1280, 720);
}

TEST_F(AdvertisingTest, APlacementDestroyedWithEventsQueuedHearsNothing) {
  Ads().SetProvider(AdProvider(AdProviderKind::House, 0.0f));
  int calls = 0;
  {
    auto ad = std::make_unique<RewardedAd>(world, "pub-1/2");
    ad->OnAdLoaded.Subscribe([&] { ++calls; });
    ad->OnAdFailedToShow.Subscribe([&](const AdError&) { ++calls; });
    ad->LoadAd(AdRequest{});
    ad->Show();
    // The one event is the failed show. The load has not been answered yet and so has queued
    // nothing.
    EXPECT_EQ(Ads().PendingEvents(), 1u);
  }
  // Destroying the placement takes its events out of the queue at once; an event left there would
  // be delivered to an object that is gone.
  EXPECT_EQ(Ads().PendingEvents(), 0u);
  Steps(3);
  EXPECT_EQ(calls, 0);
}

TEST(AdProviderTest, NamesParseBothWays) {
  for (AdProviderKind k : {AdProviderKind::House, AdProviderKind::None, AdProviderKind::Flaky, AdProviderKind::Slow}) {
    AdProviderKind back = AdProviderKind::House;
    EXPECT_TRUE(AdProvider::Parse(AdProvider::Name(k), back));
    EXPECT_EQ(back, k);
  }
  AdProviderKind untouched = AdProviderKind::Slow;
  // Names are matched with case, so the capitalised form is refused although the kind exists. A
  // failed parse leaves the output argument as it was.
  EXPECT_FALSE(AdProvider::Parse("House", untouched));
  EXPECT_FALSE(AdProvider::Parse("", untouched));
  EXPECT_EQ(untouched, AdProviderKind::Slow);
}

}  // namespace
