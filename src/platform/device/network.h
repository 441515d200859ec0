// Network: whether the device has a route to the outside, as the operating system reports it
// (Linux: /sys/class/net), unless the world's Device carries an override (--network).
// An up, carrier-bearing non-loopback interface counts as a route. Mobile-broadband names
// (wwan*, rmnet*, ppp*, usb* tethering) count as carrier data; everything else (ethernet,
// wifi, bridges, tunnels) as a local area network. When several are up, local wins.
// Depends on core (Device).
#pragma once

#include <optional>
#include <string>

#include "platform/core/device.h"

namespace Platform {

class Network {
 public:
  static NetworkReachability Reachability(const Device& device);
  // "auto" is no override; "none", "carrier", "local" set one. False on any other text.
  static bool ParseOption(const std::string& option, std::optional<NetworkReachability>& out);
  // Parses and sets the device's override; false, leaving it alone, on bad text.
  static bool ApplyOption(Device& device, const std::string& option);

  // Reads a /sys/class/net-like folder: one subfolder per interface with "operstate" and
  // "carrier" files. Exposed so tests can feed a fake tree.
  static NetworkReachability ReadFromSysfs(const std::string& netDir);
  // How one interface that is up is classified.
  static NetworkReachability ClassifyInterface(const std::string& name);
};

}  // namespace Platform
