// Ad_Service: what the game manager asks of the advertising manager (a banner and a rewarded
// ad around a day reset). Ad_Manager derives from it, so game_flow reaches the ads without
// including them (the extra-life offer above it includes game_flow).
#pragma once

#include "platform/core/script.h"

namespace Com::Vostrane::Manager {

class Ad_Service : public Platform::Script {
 public:
  virtual void RequestBanner() = 0;
  virtual void Request_Reward_AD() = 0;
  virtual void Show_Reward_AD() = 0;
  // True when the rewarded ad would show.
  virtual bool isRewardedLoaded() const = 0;
};

}  // namespace Com::Vostrane::Manager
