// AdPlacement: what the rewarded ad, the interstitial and the banner view share: an ad unit
// identifier, registration with the AdvertisingSystem, and the load state. Loading may be
// started again on the same object; a loaded ad stays loaded while a new load runs and is
// replaced when it fills. Results come back as events between frames.
// Depends on ad_types.h; the AdvertisingSystem drives it.
#pragma once

#include <string>

#include "platform/advertising/ad_types.h"

namespace Platform {

class AdvertisingSystem;
class World;

enum class AdEventKind { Loaded, FailedToLoad, Opening, FailedToShow, EarnedReward, Closed };

class AdPlacement {
 public:
  AdPlacement(const AdPlacement&) = delete;
  AdPlacement& operator=(const AdPlacement&) = delete;
  virtual ~AdPlacement();

  AdFormat Format() const { return format_; }
  const std::string& AdUnitId() const { return adUnitId_; }
  // False once destroyed (or when the service has gone).
  bool Alive() const { return system_ != nullptr; }
  bool LoadPending() const { return loadPending_; }

  // Removes the placement from the service (and from the screen); events still queued for it
  // are dropped. Safe to call twice.
  void Destroy();

 protected:
  AdPlacement(World& world, AdFormat format, std::string adUnitId);
  void StartLoad(const AdRequest& request);
  bool loaded_ = false;
  AdvertisingSystem* system_ = nullptr;
  int id_ = 0;

 private:
  friend class AdvertisingSystem;
  virtual void Deliver(AdEventKind kind, const AdError& error, const AdReward& reward) = 0;

  AdFormat format_;
  std::string adUnitId_;
  bool loadPending_ = false;
  bool loadFills_ = false;
  double loadDue_ = 0;
};

}  // namespace Platform
