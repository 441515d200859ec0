#include "platform/device/network.h"

#include <filesystem>
#include <fstream>

namespace Platform {

namespace {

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
  for (const auto& entry : fs::directory_iterator(netDir, ec)) {
    const std::string name = entry.path().filename().string();
    NetworkReachability kind = ClassifyInterface(name);
    if (kind == NetworkReachability::NotReachable) continue;
    const std::string state = ReadFirstLine(entry.path() / "operstate");
    // "unknown" is what many virtual and tunnel links report while passing traffic; trust
    // the carrier flag for those.
    if (state != "up" && state != "unknown") continue;
    if (ReadFirstLine(entry.path() / "carrier") != "1") continue;
    if (kind == NetworkReachability::ViaLocalAreaNetwork) return kind;
    best = kind;
  }
  return best;
}

NetworkReachability Network::Reachability() {
  if (override_) return *override_;
  return ReadFromSysfs("/sys/class/net");
}

bool Network::ApplyOption(const std::string& option) {
  if (option == "auto") {
    override_.reset();
  } else if (option == "none") {
    override_ = NetworkReachability::NotReachable;
  } else if (option == "carrier") {
    override_ = NetworkReachability::ViaCarrierDataNetwork;
  } else if (option == "local") {
    override_ = NetworkReachability::ViaLocalAreaNetwork;
  } else {
    return false;
  }
  return true;
}

}  // namespace Platform
