#include "app/quality_choice.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <vector>

#include "platform/core/settings_store.h"
#include "platform/core/device.h"

namespace App {

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A level must leave this share of the budget free: the probe's scene view is not the worst.
constexpr double kHeadroom = 0.7;
constexpr int kSamplesPerLevel = 5;
// The first frames at a level make its targets, shaders and textures, and the software
// rasterizer's own code for each new state: measured, they took twice a settled frame.
constexpr int kWarmupFrames = 3;

}  // namespace

int QualityChoice::FindLevel(const std::string& name) {
  const auto names = Platform::Device::QualityNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (Lower(names[i]) == Lower(name)) return static_cast<int>(i);
  return -1;
}

bool QualityChoice::ApplyAtStart(const std::string& option, Platform::SettingsStore& settings, Platform::Device& device,
                                 bool& chosen, std::string& error) {
  chosen = false;
  if (!option.empty()) {
    const int level = FindLevel(option);
    if (level < 0) {
      std::string list;
      for (const auto& n : Platform::Device::QualityNames()) list += (list.empty() ? "" : ", ") + n;
      error = "--quality: no level \"" + option + "\" (levels: " + list + ")";
      return false;
    }
    device.SetQualityLevel(level, true);
    chosen = true;
    return true;
  }
  if (settings.HasKey(kKey)) {
    const int level = FindLevel(settings.GetString(kKey));
    // A stored name this build does not know is measured again.
    if (level >= 0) {
      device.SetQualityLevel(level, true);
      chosen = true;
    }
  }
  return true;
}

int QualityChoice::Probe(const std::function<double(int)>& frameMs, double budgetMs) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const int count = static_cast<int>(Platform::Device::QualityLevels().size());
  int best = 0;
  for (int level = 0; level < count; ++level) {
    for (int i = 0; i < kWarmupFrames; ++i) frameMs(level);
    std::vector<double> times;
    for (int i = 0; i < kSamplesPerLevel; ++i) times.push_back(frameMs(level));
    std::sort(times.begin(), times.end());
    if (times[times.size() / 2] > kFrameBudgetMs * kHeadroom) break;
    best = level;
    if (std::chrono::duration<double, std::milli>(Clock::now() - start).count() > budgetMs) break;
  }
  return best;
}

void QualityChoice::Remember(Platform::SettingsStore& settings, int level) {
  const auto names = Platform::Device::QualityNames();
  if (level >= 0 && level < static_cast<int>(names.size())) settings.SetString(kKey, names[static_cast<size_t>(level)]);
}

}  // namespace App
