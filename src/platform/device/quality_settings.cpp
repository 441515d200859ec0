/*
 * Keeps one quality level for the whole process and hands out its settings as a copy. SetLevel
 * moves the index at once but can hold back the old multisample count, which Current then lays
 * over the table's row.
 */
#include "platform/device/quality_settings.h"

#include <algorithm>

namespace Platform {

const std::vector<QualityLevel>& QualitySettings::Levels() {
  static const std::vector<QualityLevel> levels{
      {"Very Low", 0.5f, false, 0, 0},    {"Low", 0.75f, false, 0, 0},
      {"Medium", 1.0f, false, 0, 0},      {"High", 1.0f, true, 1024, 0},
      {"Very High", 1.0f, true, 2048, 2}, {"Ultra", 1.0f, true, 4096, 4},
  };
  return levels;
}

std::vector<std::string> QualitySettings::Names() {
  std::vector<std::string> out;
  for (const auto& l : Levels()) out.push_back(l.name);
  return out;
}

void QualitySettings::SetLevel(int index, bool applyExpensive) {
  const int last = static_cast<int>(Levels().size()) - 1;
  // Read before the index moves: going from Ultra to Medium without applyExpensive keeps 4
  // samples, and another deferred change carries the same 4 on.
  const int before = appliedAntiAliasing_ < 0 ? Levels()[static_cast<size_t>(current_)].antiAliasing
                                              : appliedAntiAliasing_;
  current_ = std::clamp(index, 0, last);
  appliedAntiAliasing_ = applyExpensive ? -1 : before;
}

QualityLevel QualitySettings::Current() {
  QualityLevel level = Levels()[static_cast<size_t>(current_)];
  if (appliedAntiAliasing_ >= 0) level.antiAliasing = appliedAntiAliasing_;
  return level;
}

}  // namespace Platform
