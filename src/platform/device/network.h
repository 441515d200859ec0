// Network: whether the device has a route to the outside, as the operating system reports it
// (Linux: /sys/class/net), with an override the app sets from --network.
// An up, carrier-bearing non-loopback interface counts as a route. Mobile-broadband names
// (wwan*, rmnet*, ppp*, usb* tethering) count as carrier data; everything else (ethernet,
// wifi, bridges, tunnels) as a local area network. When several are up, local wins.
// Depends on the standard library only.
#pragma once

#include <optional>
#include <string>

namespace Platform {

enum class NetworkReachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

class Network {
 public:
  static NetworkReachability Reachability();
  static void SetOverride(std::optional<NetworkReachability> value) { override_ = value; }
  static std::optional<NetworkReachability> Override() { return override_; }
  // "auto" clears the override; "none", "carrier", "local" set it. False on any other text.
  static bool ApplyOption(const std::string& option);

  // Reads a /sys/class/net-like folder: one subfolder per interface with "operstate" and
  // "carrier" files. Exposed so tests can feed a fake tree.
  static NetworkReachability ReadFromSysfs(const std::string& netDir);
  // How one interface that is up is classified.
  static NetworkReachability ClassifyInterface(const std::string& name);

 private:
  static inline std::optional<NetworkReachability> override_;
};

}  // namespace Platform
