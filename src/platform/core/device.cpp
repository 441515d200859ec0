/*
 * Holds the quality index and, apart from it, an anti-aliasing count that may lag behind.
 * SetQualityLevel updates both, and Quality merges them into a copy of the table row.
 */
#include "platform/core/device.h"

#include <algorithm>

namespace Platform {

Device::Device(const DeviceOptions& options)
    : width_(options.screenWidth),
      height_(options.screenHeight),
      safeArea_(options.safeArea),
      network_(options.network),
      memoryMb_(options.memoryMb),
      targetFrameRate_(options.targetFrameRate) {
  SetQualityLevel(options.qualityLevel, true);
}

const std::vector<QualityLevel>& Device::QualityLevels() {
  static const std::vector<QualityLevel> levels{
      {"Very Low", 0.5f, false, 0, 0},    {"Low", 0.75f, false, 0, 0},
      {"Medium", 1.0f, false, 0, 0},      {"High", 1.0f, true, 1024, 0},
      {"Very High", 1.0f, true, 2048, 2, true}, {"Ultra", 1.0f, true, 4096, 4, true},
  };
  return levels;
}

std::vector<std::string> Device::QualityNames() {
  std::vector<std::string> out;
  for (const auto& l : QualityLevels()) out.push_back(l.name);
  return out;
}

void Device::SetQualityLevel(int index, bool applyExpensive) {
  const auto& levels = QualityLevels();
  const int last = static_cast<int>(levels.size()) - 1;
  // Must be read before quality_ changes. Going from Ultra to High with applyExpensive false holds
  // 4, so Quality reports High with antiAliasing 4 until a call with true resets the field to -1.
  const int before = appliedAntiAliasing_ < 0 ? levels[static_cast<size_t>(quality_)].antiAliasing : appliedAntiAliasing_;
  quality_ = std::clamp(index, 0, last);
  appliedAntiAliasing_ = applyExpensive ? -1 : before;
}

QualityLevel Device::Quality() const {
  QualityLevel level = QualityLevels()[static_cast<size_t>(quality_)];
  if (appliedAntiAliasing_ >= 0) level.antiAliasing = appliedAntiAliasing_;
  return level;
}

}  // namespace Platform
