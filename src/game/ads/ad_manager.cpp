/*
 * Loads and shows three kinds of ad: a banner, an interstitial and a rewarded one. Start sets up
 * the advertising system, begins loading the rewarded ad and builds the banner view, whose load
 * waits for ShowBannerAd; an interstitial exists only once RequestInterstitial has run. Banner and
 * interstitial results arrive at the same handlers, which keep isBanner_Ad_NULL. Update polls that
 * flag and runs Banner_Request_Co, one at a time, to rebuild the banner view.
 */
#include "game/ads/ad_manager.h"

#include "platform/advertising/advertising_system.h"
#include "platform/advertising/banner_view.h"
#include "platform/advertising/interstitial_ad.h"
#include "platform/advertising/rewarded_ad.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace Com::Vostrane::Manager {

using namespace Platform;

namespace {
// The wait follows a rebuild, so it spaces repeats and does not delay the first one.
constexpr float kBannerRetrySeconds = 3.0f;
}

Ad_Manager::Ad_Manager()
    : ID_Interstitial_Ad(HX_AD_UNIT_INTERSTITIAL), ID_rewarded_Ad(HX_AD_UNIT_REWARDED), ID_banner_Ad(HX_AD_UNIT_BANNER) {
  // For designer-set bindings (a button's event, an animation event).
  RegisterEvent("ShowBannerAd", [this](float) { ShowBannerAd(); });
  RegisterEvent("RequestInterstitial", [this](float) { RequestInterstitial(); });
  RegisterEvent("Show_Interstitial_Ad", [this](float) { Show_Interstitial_Ad(); });
}

Ad_Manager::~Ad_Manager() = default;

void Ad_Manager::Start() {
  AdvertisingSystem& ads = AdvertisingSystem::Of(GetWorld());
  ads.Initialize([](const InitializationStatus&) {});
  ads.Initialize(&Ad_Manager::HandleInitCompleteAction);
  // Must exist before Request_Reward_AD, which returns at once without it.
  _rewardedAd = std::make_unique<RewardedAd>(GetWorld(), ID_rewarded_Ad);
  Request_Reward_AD();
  RequestBanner();
}

// Logs one line per adapter that is ready or not ready; another state would pass silently.
void Ad_Manager::HandleInitCompleteAction(const InitializationStatus& status) {
  for (const auto& [name, state] : status.adapters) {
    if (state == kAdapterNotReady) {
      Log::Write("Adapter: " + name + " not ready.");
    } else if (state == kAdapterReady) {
      Log::Write("Adapter: " + name + " is initialized.");
    }
  }
}

void Ad_Manager::Update() {
  if (isBanner_Ad_NULL && !isBanner_Request_Co) {
    // isBanner_Request_Co marks a sequence in progress; without it each frame with the flag set
    // would start another.
    StartSequence(Banner_Request_Co());
    isBanner_Request_Co = true;
  }
}

Sequence Ad_Manager::Banner_Request_Co() {
  RequestBanner();
  co_await Wait(kBannerRetrySeconds);
  // Cleared only after the wait: if isBanner_Ad_NULL is still set, the next Update starts a new
  // round, about 3 seconds after the last.
  isBanner_Request_Co = false;
}

void Ad_Manager::Request_Reward_AD() {
  if (!_rewardedAd) return;
  AdRequest request;
  // The same object is loaded again on each call, whereas the banner and the interstitial are
  // replaced by new ones.
  _rewardedAd->LoadAd(request);
  // Subscribed again on every call, as the handlers do nothing the repeats are harmless.
  _rewardedAd->OnAdLoaded.Subscribe([this] { HandleRewardedAdLoaded(); });
  _rewardedAd->OnAdFailedToLoad.Subscribe([this](const AdError& e) { HandleRewardedAdFailedToLoad(e); });
  _rewardedAd->OnAdOpening.Subscribe([this] { HandleRewardedAdOpening(); });
  _rewardedAd->OnAdFailedToShow.Subscribe([this](const AdError& e) { HandleRewardedAdFailedToShow(e); });
  _rewardedAd->OnUserEarnedReward.Subscribe([this](const AdReward& r) { HandleUserEarnedReward(r); });
  _rewardedAd->OnAdClosed.Subscribe([this] { HandleRewardedAdClosed(); });
}

bool Ad_Manager::isRewardedLoaded() const { return _rewardedAd && _rewardedAd->IsLoaded(); }

void Ad_Manager::Show_Reward_AD() {
  // Does nothing when no ad is loaded, and requests none.
  if (isRewardedLoaded()) _rewardedAd->Show();
}

void Ad_Manager::RequestBanner() {
  if (bannerView) bannerView->Destroy();
  // Handlers belong to one view, so the new one needs its own subscriptions.
  bannerView = std::make_unique<BannerView>(GetWorld(), ID_banner_Ad, AdSize::Banner, AdPosition::Top);
  bannerView->OnAdLoaded.Subscribe([this] { HandleOnAdLoaded(); });
  bannerView->OnAdFailedToLoad.Subscribe([this](const AdError& e) { HandleOnAdFailedToLoad(e); });
  bannerView->OnAdOpening.Subscribe([this] { HandleOnAdOpened(); });
  bannerView->OnAdClosed.Subscribe([this] { HandleOnAdClosed(); });
}

void Ad_Manager::ShowBannerAd() {
  if (!bannerView) return;
  AdRequest request;
  bannerView->LoadAd(request);
}

void Ad_Manager::RequestInterstitial() {
  // Drops any earlier interstitial, even one loaded but not yet shown. The handlers are attached
  // before LoadAd so that no result can come ahead of them.
  _interstitial_Ad = std::make_unique<InterstitialAd>(GetWorld(), ID_Interstitial_Ad);
  _interstitial_Ad->OnAdLoaded.Subscribe([this] { HandleOnAdLoaded(); });
  _interstitial_Ad->OnAdFailedToLoad.Subscribe([this](const AdError& e) { HandleOnAdFailedToLoad(e); });
  _interstitial_Ad->OnAdOpening.Subscribe([this] { HandleOnAdOpened(); });
  _interstitial_Ad->OnAdClosed.Subscribe([this] { HandleOnAdClosed(); });
  AdRequest request;
  _interstitial_Ad->LoadAd(request);
}

void Ad_Manager::Show_Interstitial_Ad() {
  if (_interstitial_Ad && _interstitial_Ad->IsLoaded()) _interstitial_Ad->Show();
}

void Ad_Manager::HandleOnAdLoaded() {
  // An interstitial's load also ends up here, possibly before Start has built a banner, hence the
  // check.
  if (bannerView) bannerView->Show();
  isBanner_Ad_NULL = false;
}

void Ad_Manager::HandleOnAdFailedToLoad(const AdError&) { isBanner_Ad_NULL = true; }
void Ad_Manager::HandleOnAdOpened() {}
void Ad_Manager::HandleOnAdClosed() {}
void Ad_Manager::HandleOnAdLeavingApplication() {}
void Ad_Manager::HandleRewardedAdLoaded() {}
void Ad_Manager::HandleRewardedAdFailedToLoad(const AdError&) {}
void Ad_Manager::HandleRewardedAdOpening() {}
void Ad_Manager::HandleRewardedAdFailedToShow(const AdError&) {}
void Ad_Manager::HandleRewardedAdClosed() {}
void Ad_Manager::HandleUserEarnedReward(const AdReward&) {}

}  // namespace Com::Vostrane::Manager
