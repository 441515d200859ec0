// AdProvider: who fills the placements behind the advertising service, chosen at start
// (--ads): "house" the game's own offline cross-promotion (fills after the load time),
// "none" never fills, "flaky" fails every other load (the first fails), "slow" fills after
// 10 s. It only decides; the AdvertisingSystem times and raises the results.
// Depends on the standard library only.
#pragma once

#include <string>

#include "platform/advertising/ad_types.h"

namespace Platform {

enum class AdProviderKind { House, None, Flaky, Slow };

class AdProvider {
 public:
  static constexpr float kDefaultLoadSeconds = 1.0f;
  static constexpr float kSlowLoadSeconds = 10.0f;

  AdProvider() = default;
  explicit AdProvider(AdProviderKind kind, float loadSeconds = kDefaultLoadSeconds)
      : kind_(kind), loadSeconds_(loadSeconds) {}

  // "house", "none", "flaky", "slow"; false for anything else, leaving `out` alone.
  static bool Parse(const std::string& name, AdProviderKind& out);
  static const char* Name(AdProviderKind kind);

  AdProviderKind Kind() const { return kind_; }
  float LoadSeconds() const { return kind_ == AdProviderKind::Slow ? kSlowLoadSeconds : loadSeconds_; }
  void SetLoadSeconds(float s) { loadSeconds_ = s < 0 ? 0 : s; }

  // Decides the next load (counted over every placement). True: it fills.
  bool NextLoadFills();
  InitializationStatus AdapterStatus() const;

 private:
  AdProviderKind kind_ = AdProviderKind::House;
  float loadSeconds_ = kDefaultLoadSeconds;
  long long loads_ = 0;
};

}  // namespace Platform
