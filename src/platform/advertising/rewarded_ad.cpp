/*
 * Puts a rewarded ad on screen through the advertising system and raises the public event that
 * matches each delivered kind. A refused show goes out as a post under the placement's id, not as
 * a direct raise from Show().
 */
#include "platform/advertising/rewarded_ad.h"

#include "platform/advertising/advertising_system.h"

namespace Platform {

bool RewardedAd::IsLoaded() const { return Alive() && loaded_ && !system_->FullScreenShowing(); }

void RewardedAd::Show() {
  if (!system_) return;
  // ShowFullScreen runs only once IsLoaded holds; if it returns false, the same error is posted.
  if (!IsLoaded() || !system_->ShowFullScreen(this))
    system_->Post(id_, AdEventKind::FailedToShow, AdError{"no rewarded ad is loaded"});
}

void RewardedAd::Deliver(AdEventKind kind, const AdError& error, const AdReward& reward) {
  switch (kind) {
    case AdEventKind::Loaded: OnAdLoaded.Raise(); break;
    case AdEventKind::FailedToLoad: OnAdFailedToLoad.Raise(error); break;
    case AdEventKind::Opening: OnAdOpening.Raise(); break;
    case AdEventKind::FailedToShow: OnAdFailedToShow.Raise(error); break;
    case AdEventKind::EarnedReward: OnUserEarnedReward.Raise(reward); break;
    case AdEventKind::Closed: OnAdClosed.Raise(); break;
  }
}

}  // namespace Platform
