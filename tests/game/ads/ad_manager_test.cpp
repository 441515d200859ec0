/*
 * Runs an Ad_Manager in a one-entity scene and checks what it requests, shows, replaces and logs
 * as frames pass. The test picks the ad provider before the scene is loaded; the first world step
 * then makes the manager request its rewarded ad and create its banner. With the House provider a
 * requested ad is loaded about one second later, with None it fails, so the tests count frames on
 * either side of that second. They read the manager's fields and the world's AdvertisingSystem
 * directly to see the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/ads/ad_manager.h"
#include "game/game_types.h"
#include "platform/advertising/advertising_system.h"
#include "platform/advertising/banner_view.h"
#include "platform/advertising/interstitial_ad.h"
#include "platform/advertising/rewarded_ad.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"

namespace {

using namespace Platform;
using Com::Vostrane::Manager::Ad_Manager;

constexpr float kFrame = 1.0f / 60.0f;

class AdManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { Com::Vostrane::RegisterGameTypes(); }
  // A test's log sink holds a reference to that test's local vector, so it is taken out before the
  // next test runs.
  void TearDown() override { Log::SetSink(nullptr); }

  void Load(AdProviderKind kind) {
    // Set before loading, because the manager turns to the provider as soon as it starts.
    AdvertisingSystem::Of(world).SetProvider(AdProvider(kind));
    ASSERT_TRUE(world.LoadSceneFromText(R"({"entities": [{"id": 1, "name": "Ads", "components": [{"type": "Ad_Manager"}]}]})",
                                        "ads"))
        << world.LastError();
    ads = world.GetScene().FindFirst<Ad_Manager>();
    ASSERT_NE(ads, nullptr);
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }

  World world{WorldOptions{}};
  Ad_Manager* ads = nullptr;
};

TEST_F(AdManagerTest, LogsOneLinePerReadyOrNotReadyAdapterAndNothingForOtherStates) {
  std::vector<std::string> lines;
  Log::SetSink([&](const std::string& l) { lines.push_back(l); });
  Load(AdProviderKind::House);
  Steps(3);
  // Initialised twice, but only the second callback logs; the adapter in state 2 says nothing.
  EXPECT_EQ(lines, (std::vector<std::string>{"Adapter: House_Promotion is initialized.", "Adapter: Offline_Video not ready."}));
}

TEST_F(AdManagerTest, BuildSettingsGiveTheIdentifiersInTheServicesForm) {
  Load(AdProviderKind::None);
  for (const std::string* id : {&ads->ID_Interstitial_Ad, &ads->ID_rewarded_Ad, &ads->ID_banner_Ad}) {
    SCOPED_TRACE(*id);
    size_t slash = id->find('/');
    ASSERT_NE(slash, std::string::npos);
    EXPECT_GT(slash, 0u);
    EXPECT_TRUE(std::all_of(id->begin() + static_cast<long>(slash) + 1, id->end(), ::isdigit));
  }
  EXPECT_NE(ads->ID_rewarded_Ad, ads->ID_banner_Ad);
}

TEST_F(AdManagerTest, StartLoadsARewardedAdAndCreatesAnUnloadedBanner) {
  Load(AdProviderKind::House);
  EXPECT_EQ(ads->_rewardedAd, nullptr);
  world.Step(kFrame);
  ASSERT_NE(ads->_rewardedAd, nullptr);
  ASSERT_NE(ads->bannerView, nullptr);
  EXPECT_EQ(ads->_interstitial_Ad, nullptr);
  EXPECT_FALSE(ads->_rewardedAd->IsLoaded());
  // Frame 1 made the request, so this ends at frame 60 with the ad still pending; the two steps
  // after it reach frame 62, where it is loaded.
  Steps(59);
  EXPECT_FALSE(ads->_rewardedAd->IsLoaded());
  Steps(2);
  EXPECT_TRUE(ads->_rewardedAd->IsLoaded());
  EXPECT_FALSE(ads->bannerView->IsLoaded());
  EXPECT_EQ(AdvertisingSystem::Of(world).BannersOnScreen(), 0);
}

TEST_F(AdManagerTest, ShowingWithNothingLoadedDoesNothingAndSaysNothing) {
  Load(AdProviderKind::None);
  // Two seconds are enough for the rewarded request made at the start to have failed, so neither
  // ad has anything to show.
  Steps(120);
  ads->Show_Reward_AD();
  ads->Show_Interstitial_Ad();  // never requested
  AdvertisingSystem& sys = AdvertisingSystem::Of(world);
  EXPECT_FALSE(sys.FullScreenShowing());
  EXPECT_EQ(sys.PendingEvents(), 0u);
}

TEST_F(AdManagerTest, FailedBannerIsReplacedEvery3SecondsAndAFrameWithoutOverlap) {
  Load(AdProviderKind::None);
  world.Step(kFrame);
  ads->ShowBannerAd();
  std::vector<long long> replaced;
  const BannerView* last = ads->bannerView.get();
  int longestRun = 0, run = 0;
  for (int i = 0; i < 60 * 12; ++i) {
    world.Step(kFrame);
    if (ads->bannerView.get() != last) {
      replaced.push_back(world.GetTime().FrameCount());
      last = ads->bannerView.get();
      EXPECT_FALSE(ads->bannerView->IsLoaded() || ads->bannerView->LoadPending()) << "the retry loads the banner";
    }
    // Counts the frames in a row with a retry waiting. A new wait begun before the old one ended
    // would keep the flag up and push the run past 180.
    run = ads->isBanner_Request_Co ? run + 1 : 0;
    longestRun = std::max(longestRun, run);
  }
  ASSERT_GE(replaced.size(), 3u);
  // The wait is 3 seconds, 180 frames, and one more frame passes before the next begins, which
  // gives 181.
  for (size_t i = 1; i < replaced.size(); ++i) EXPECT_EQ(replaced[i] - replaced[i - 1], 181);
  EXPECT_TRUE(ads->isBanner_Ad_NULL);
  EXPECT_LE(longestRun, 180);
}

TEST_F(AdManagerTest, ANewBannerRequestTakesTheShownBannerOffTheScreen) {
  Load(AdProviderKind::House);
  world.Step(kFrame);
  ads->ShowBannerAd();
  Steps(62);
  AdvertisingSystem& sys = AdvertisingSystem::Of(world);
  ASSERT_EQ(sys.BannersOnScreen(), 1);
  EXPECT_FALSE(ads->isBanner_Ad_NULL);
  // Swaps in a new view that has not been loaded, and the old one leaves the screen at once,
  // without a step.
  ads->RequestBanner();
  EXPECT_EQ(sys.BannersOnScreen(), 0);
  EXPECT_FALSE(ads->bannerView->IsLoaded());
  Steps(120);
  EXPECT_EQ(sys.BannersOnScreen(), 0) << "the new view loaded by itself";
}

TEST_F(AdManagerTest, AFailedInterstitialStartsTheBannerRetryAndALoadedOneShowsTheBanner) {
  struct Case {
    AdProviderKind kind;
    bool bannerNull;
  };
  for (Case c : {Case{AdProviderKind::None, true}, Case{AdProviderKind::House, false}}) {
    SCOPED_TRACE(AdProvider::Name(c.kind));
    World fresh{WorldOptions{}};
    AdvertisingSystem::Of(fresh).SetProvider(AdProvider(c.kind));
    ASSERT_TRUE(fresh.LoadSceneFromText(R"({"entities": [{"id": 1, "name": "Ads", "components": [{"type": "Ad_Manager"}]}]})",
                                        "ads"));
    auto* m = fresh.GetScene().FindFirst<Ad_Manager>();
    fresh.Step(kFrame);
    // Starts at the opposite of the expected value, so a callback that does nothing fails the
    // test.
    m->isBanner_Ad_NULL = !c.bannerNull;
    m->RequestInterstitial();
    for (int i = 0; i < 62; ++i) fresh.Step(kFrame);
    EXPECT_EQ(m->isBanner_Ad_NULL, c.bannerNull);
    // The failure starts the retry; a success clears the flag a retry may have begun with.
    if (c.bannerNull) {
      EXPECT_TRUE(m->isBanner_Request_Co);
    }
    EXPECT_EQ(m->_interstitial_Ad->IsLoaded(), !c.bannerNull);
  }
}

TEST_F(AdManagerTest, EveryRewardedRequestSubscribesTheHandlersAgain) {
  Load(AdProviderKind::House);
  world.Step(kFrame);
  ads->Request_Reward_AD();
  ads->Request_Reward_AD();
  // One subscription from the start and one from each of the two calls: 1 + 2 = 3, all on the ad
  // object now held.
  EXPECT_EQ(ads->_rewardedAd->OnAdLoaded.SubscriberCount(), 3u);
  EXPECT_EQ(ads->_rewardedAd->OnAdClosed.SubscriberCount(), 3u);
}

}  // namespace
