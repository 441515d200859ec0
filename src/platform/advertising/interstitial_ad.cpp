#include "platform/advertising/interstitial_ad.h"

#include "platform/advertising/advertising_system.h"

namespace Platform {

bool InterstitialAd::IsLoaded() const { return Alive() && loaded_ && !system_->FullScreenShowing(); }

void InterstitialAd::Show() {
  // The SDK's interstitial has no failed-to-show event: a show that cannot happen is silent.
  if (system_ && IsLoaded()) system_->ShowFullScreen(this);
}

void InterstitialAd::Deliver(AdEventKind kind, const AdError& error, const AdReward&) {
  switch (kind) {
    case AdEventKind::Loaded: OnAdLoaded.Raise(); break;
    case AdEventKind::FailedToLoad: OnAdFailedToLoad.Raise(error); break;
    case AdEventKind::Opening: OnAdOpening.Raise(); break;
    case AdEventKind::Closed: OnAdClosed.Raise(); break;
    default: break;
  }
}

}  // namespace Platform
