// Device: what one World knows about the device it runs on — screen size and safe area, the
// graphics quality level, the network and memory overrides, the target frame rate. Owned by
// the World, so two worlds in one process never see each other's settings. Positions have
// their origin at the bottom-left corner. The operating-system readings behind the overrides
// (network route, memory size) live in the device module (Network, SystemInfo).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Platform {

struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScreenRect&) const = default;
};

struct QualityLevel {
  std::string name;
  float renderScale = 1.0f;  // fraction of the window's pixels the 3D image is drawn at
  bool shadows = false;
  int shadowMapSize = 0;
  int antiAliasing = 0;      // multisample count, 0 = off
  bool pixelLighting = false;  // lights worked out per pixel, not per vertex
};

enum class NetworkReachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

struct DeviceOptions {
  int screenWidth = 1280;
  int screenHeight = 720;
  std::optional<ScreenRect> safeArea;  // none: the whole screen
  int qualityLevel = 3;
  std::optional<NetworkReachability> network;  // none: ask the operating system
  int memoryMb = 0;                            // <= 0: ask the operating system
  int targetFrameRate = -1;                    // <= 0: as fast as the display allows
};

class Device {
 public:
  explicit Device(const DeviceOptions& options = {});

  int ScreenWidth() const { return width_; }
  int ScreenHeight() const { return height_; }
  void SetScreenSize(int w, int h) {
    width_ = w;
    height_ = h;
  }
  // The whole screen unless overridden (--safe-area) or the OS reports one.
  ScreenRect SafeArea() const {
    if (safeArea_) return *safeArea_;
    return ScreenRect{0, 0, static_cast<float>(width_), static_cast<float>(height_)};
  }
  void SetSafeAreaOverride(ScreenRect r) { safeArea_ = r; }
  void ClearSafeAreaOverride() { safeArea_.reset(); }

  // The quality levels, lowest first. Each sets the render scale, whether lights cast shadows
  // (and the shadow map size) and the multisample count together.
  static const std::vector<QualityLevel>& QualityLevels();
  static std::vector<std::string> QualityNames();
  int QualityLevelIndex() const { return quality_; }
  // Clamped to the levels that exist. With `applyExpensive` false the changes that need new
  // render targets (anti-aliasing) wait for the next call with true.
  void SetQualityLevel(int index, bool applyExpensive = true);
  // The settings in effect now (anti-aliasing may lag behind QualityLevelIndex()).
  QualityLevel Quality() const;

  std::optional<NetworkReachability> NetworkOverride() const { return network_; }
  void SetNetworkOverride(std::optional<NetworkReachability> value) { network_ = value; }
  // <= 0 clears the override.
  int MemoryOverrideMb() const { return memoryMb_; }
  void SetMemoryOverrideMb(int mb) { memoryMb_ = mb; }

  int TargetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

 private:
  int width_;
  int height_;
  std::optional<ScreenRect> safeArea_;
  int quality_ = 3;
  int appliedAntiAliasing_ = -1;  // -1: same as the current level
  std::optional<NetworkReachability> network_;
  int memoryMb_;
  int targetFrameRate_;
};

}  // namespace Platform
