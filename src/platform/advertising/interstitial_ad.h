// InterstitialAd: a full-screen card with a close button, shown between moments of play.
#pragma once

#include "platform/advertising/ad_placement.h"

namespace Platform {

class InterstitialAd final : public AdPlacement {
 public:
  InterstitialAd(World& world, std::string adUnitId)
      : AdPlacement(world, AdFormat::Interstitial, std::move(adUnitId)) {}

  void LoadAd(const AdRequest& request) { StartLoad(request); }
  bool IsLoaded() const;
  void Show();

  AdEvent<> OnAdLoaded;
  AdEvent<const AdError&> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<> OnAdClosed;

 private:
  void Deliver(AdEventKind kind, const AdError& error, const AdReward& reward) override;
};

}  // namespace Platform
