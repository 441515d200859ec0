// BannerView: a strip of the standard banner size at the top (or bottom) of the safe area.
// Creating one does not load it; Show() puts a loaded banner on screen; Destroy() (or the
// destructor) removes it. A banner neither pauses the game nor takes its input.
#pragma once

#include "platform/advertising/ad_placement.h"

namespace Platform {

class BannerView final : public AdPlacement {
 public:
  BannerView(World& world, std::string adUnitId, AdSize size, AdPosition position)
      : AdPlacement(world, AdFormat::Banner, std::move(adUnitId)), size_(size), position_(position) {}

  void LoadAd(const AdRequest& request) { StartLoad(request); }
  bool IsLoaded() const { return Alive() && loaded_; }
  void Show() { visible_ = true; }
  void Hide() { visible_ = false; }
  // Loaded and asked to show.
  bool OnScreen() const { return Alive() && loaded_ && visible_; }
  AdSize Size() const { return size_; }
  AdPosition Position() const { return position_; }

  AdEvent<> OnAdLoaded;
  AdEvent<const AdError&> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<> OnAdClosed;

 private:
  void Deliver(AdEventKind kind, const AdError& error, const AdReward& reward) override;
  AdSize size_;
  AdPosition position_;
  bool visible_ = false;
};

}  // namespace Platform
