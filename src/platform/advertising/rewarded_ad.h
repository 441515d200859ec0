// RewardedAd: a full-screen rewarded placement. Show() puts it on screen (time scale 0, input to
// the ad only); the reward is earned when its countdown ends, and closing it restores the game.
#pragma once

#include "platform/advertising/ad_placement.h"

namespace Platform {

class RewardedAd final : public AdPlacement {
 public:
  RewardedAd(World& world, std::string adUnitId) : AdPlacement(world, AdFormat::Rewarded, std::move(adUnitId)) {}

  void LoadAd(const AdRequest& request) { StartLoad(request); }
  // True only when a Show() would put it on screen.
  bool IsLoaded() const;
  // Not loaded: raises failed-to-show.
  void Show();

  AdEvent<> OnAdLoaded;
  AdEvent<const AdError&> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<const AdError&> OnAdFailedToShow;
  AdEvent<const AdReward&> OnUserEarnedReward;
  AdEvent<> OnAdClosed;

 private:
  void Deliver(AdEventKind kind, const AdError& error, const AdReward& reward) override;
};

}  // namespace Platform
