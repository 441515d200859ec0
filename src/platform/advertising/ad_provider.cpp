/*
 * Maps provider names to kinds and back, and decides from the kind, plus a running count for the
 * flaky one, whether the next load fills.
 */
#include "platform/advertising/ad_provider.h"

namespace Platform {

// Compares against Name(), so a new kind must be added both to this list and to that switch.
bool AdProvider::Parse(const std::string& name, AdProviderKind& out) {
  for (AdProviderKind k : {AdProviderKind::House, AdProviderKind::None, AdProviderKind::Flaky, AdProviderKind::Slow})
    if (name == Name(k)) {
      out = k;
      return true;
    }
  return false;
}

const char* AdProvider::Name(AdProviderKind kind) {
  switch (kind) {
    case AdProviderKind::House: return "house";
    case AdProviderKind::None: return "none";
    case AdProviderKind::Flaky: return "flaky";
    case AdProviderKind::Slow: return "slow";
  }
  return "house";
}

bool AdProvider::NextLoadFills() {
  ++loads_;
  switch (kind_) {
    case AdProviderKind::House:
    case AdProviderKind::Slow: return true;
    case AdProviderKind::None: return false;
    // loads_ was already raised above: the first load sees 1 and fails, the second sees 2 and
    // fills.
    case AdProviderKind::Flaky: return loads_ % 2 == 0;
  }
  return false;
}

InitializationStatus AdProvider::AdapterStatus() const {
  InitializationStatus s;
  if (kind_ == AdProviderKind::None) {
    s.adapters = {{"House_Promotion", kAdapterNotReady}};
    return s;
  }
  // One of each state; the third is still starting, a state the game does not name.
  s.adapters = {{"House_Promotion", kAdapterReady}, {"Offline_Video", kAdapterNotReady}, {"Partner_Network", 2}};
  return s;
}

}  // namespace Platform
