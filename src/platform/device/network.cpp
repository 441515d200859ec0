/*
 * Works out the kind of network route from interface folders alone, without sending anything.
 * Reachability takes the Device's override first and otherwise scans the system folder, where an
 * interface's name gives its kind and its state files decide whether it counts. ApplyOption fills
 * that same override from text, parsing before it stores, so bad text never reaches the Device.
 */
#include "platform/device/network.h"

#include <filesystem>
#include <fstream>

namespace Platform {

namespace {

// A file that is empty or cannot be opened gives an empty string, which the checks in
// ReadFromSysfs treat as not up.
std::string ReadFirstLine(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::string line;
  if (in) std::getline(in, line);
  return line;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

NetworkReachability Network::ClassifyInterface(const std::string& name) {
  if (name == "lo") return NetworkReachability::NotReachable;
  for (const char* p : {"wwan", "rmnet", "ppp", "usb", "ccmni"})
    if (StartsWith(name, p)) return NetworkReachability::ViaCarrierDataNetwork;
  return NetworkReachability::ViaLocalAreaNetwork;
}

NetworkReachability Network::ReadFromSysfs(const std::string& netDir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  NetworkReachability best = NetworkReachability::NotReachable;
  // With the error code given, a folder that cannot be opened yields no entries instead of an
  // exception, and the result stays NotReachable.
  for (const auto& entry : fs::directory_iterator(netDir, ec)) {
    const std::string name = entry.path().filename().string();
    NetworkReachability kind = ClassifyInterface(name);
    if (kind == NetworkReachability::NotReachable) continue;
    const std::string state = ReadFirstLine(entry.path() / "operstate");
    // "unknown" is what many virtual and tunnel links report while passing traffic; trust
    // the carrier flag for those.
    if (state != "up" && state != "unknown") continue;
    if (ReadFirstLine(entry.path() / "carrier") != "1") continue;
    // Nothing outranks a local network, so the scan can stop here. A carrier link is only
    // remembered, because entries come in no set order and a local one may follow.
    if (kind == NetworkReachability::ViaLocalAreaNetwork) return kind;
    best = kind;
  }
  return best;
}

NetworkReachability Network::Reachability(const Device& device) {
  if (auto o = device.NetworkOverride()) return *o;
  return ReadFromSysfs("/sys/class/net");
}

bool Network::ParseOption(const std::string& option, std::optional<NetworkReachability>& out) {
  if (option == "auto") {
    out.reset();
  } else if (option == "none") {
    out = NetworkReachability::NotReachable;
  } else if (option == "carrier") {
    out = NetworkReachability::ViaCarrierDataNetwork;
  } else if (option == "local") {
    out = NetworkReachability::ViaLocalAreaNetwork;
  } else {
    return false;
  }
  return true;
}

bool Network::ApplyOption(Device& device, const std::string& option) {
  std::optional<NetworkReachability> value;
  if (!ParseOption(option, value)) return false;
  device.SetNetworkOverride(value);
  return true;
}

}  // namespace Platform
