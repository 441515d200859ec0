// Advertising types shared by the placements: the request, the adapter status map handed to the
// initialisation callback, errors, rewards, banner size and position, and AdEvent, the
// subscribe-only event of a placement. Events are always raised by the AdvertisingSystem on the
// game thread between frames, never from inside the call that caused them.
// Depends on the standard library only.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Platform {

// A default request carries nothing: no keywords, extras or targeting.
struct AdRequest {};

// Adapter states as the initialisation callback reports them: 0 not ready, 1 ready; a
// provider may report other states too.
enum AdapterState : int { kAdapterNotReady = 0, kAdapterReady = 1 };

// Adapter name to state, in the order the provider lists its adapters.
struct InitializationStatus {
  std::vector<std::pair<std::string, int>> adapters;
};

struct AdError {
  std::string message;
};

struct AdReward {
  std::string type;
  double amount = 0;
};

enum class AdFormat { Rewarded, Interstitial, Banner };
enum class AdSize { Banner };  // the standard 320x50 strip
enum class AdPosition { Top, Bottom };

// Handlers pile up: subscribing the same handler twice calls it twice, as with multicast
// delegates.
template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;
  void Subscribe(Handler handler) { handlers_.push_back(std::move(handler)); }
  void Clear() { handlers_.clear(); }
  size_t SubscriberCount() const { return handlers_.size(); }
  void Raise(Args... args) const {
    // A copy: a handler may subscribe more handlers while this one runs.
    std::vector<Handler> now = handlers_;
    for (auto& h : now)
      if (h) h(args...);
  }

 private:
  std::vector<Handler> handlers_;
};

}  // namespace Platform
