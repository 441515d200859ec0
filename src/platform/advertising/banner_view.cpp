/*
 * Maps each event kind a banner can report to its public event, passing the error on for a failed
 * load and dropping show failures and rewards.
 */
#include "platform/advertising/banner_view.h"

#include "platform/advertising/advertising_system.h"

namespace Platform {

void BannerView::Deliver(AdEventKind kind, const AdError& error, const AdReward&) {
  switch (kind) {
    case AdEventKind::Loaded: OnAdLoaded.Raise(); break;
    case AdEventKind::FailedToLoad: OnAdFailedToLoad.Raise(error); break;
    case AdEventKind::Opening: OnAdOpening.Raise(); break;
    case AdEventKind::Closed: OnAdClosed.Raise(); break;
    default: break;
  }
}

}  // namespace Platform
