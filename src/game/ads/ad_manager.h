// Ad_Manager: the one script that talks to the advertising service. It initialises it, keeps a
// rewarded ad loaded for the day resets and the extra-life offer, keeps a banner view at the
// top of the screen and replaces it every 3 s while banner loads fail, and offers an
// interstitial to designer-set bindings.
#pragma once

#include <memory>
#include <string>

#include "platform/advertising/ad_types.h"
#include "game/shared/ad_service.h"

namespace Platform {
class RewardedAd;
class InterstitialAd;
class BannerView;
}  // namespace Platform

namespace Com::Vostrane::Manager {

class Ad_Manager : public Ad_Service {
 public:
  std::unique_ptr<Platform::InterstitialAd> _interstitial_Ad;
  std::unique_ptr<Platform::RewardedAd> _rewardedAd;
  std::unique_ptr<Platform::BannerView> bannerView;
  std::string ID_Interstitial_Ad;
  std::string ID_rewarded_Ad;
  std::string ID_banner_Ad;
  bool isBanner_Ad_NULL = false;
  bool isBanner_Request_Co = false;

  Ad_Manager();
  ~Ad_Manager() override;

  void Start() override;
  void Update() override;

  void Request_Reward_AD() override;
  void Show_Reward_AD() override;
  void RequestBanner() override;
  void ShowBannerAd();
  void RequestInterstitial();
  void Show_Interstitial_Ad();

  // True when the rewarded ad would show (what other scripts read of `_rewardedAd`).
  bool isRewardedLoaded() const override;

  // Subscribed to the service's events.
  void HandleRewardedAdLoaded();
  void HandleRewardedAdFailedToLoad(const Platform::AdError& error);
  void HandleRewardedAdOpening();
  void HandleRewardedAdFailedToShow(const Platform::AdError& error);
  void HandleRewardedAdClosed();
  void HandleUserEarnedReward(const Platform::AdReward& reward);
  void HandleOnAdLoaded();
  void HandleOnAdFailedToLoad(const Platform::AdError& error);
  void HandleOnAdOpened();
  void HandleOnAdClosed();
  void HandleOnAdLeavingApplication();

 private:
  Platform::Sequence Banner_Request_Co();
  static void HandleInitCompleteAction(const Platform::InitializationStatus& status);
};

}  // namespace Com::Vostrane::Manager
