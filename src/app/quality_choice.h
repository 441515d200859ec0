// QualityChoice: which graphics quality a run starts at. A --quality option wins for that
// run; otherwise the level stored under "GraphicsQuality" (the player's last choice, or what
// the first start measured); with nothing stored, a short probe picks the highest level the
// machine draws at 60 frames a second and stores it.
#pragma once

#include <functional>
#include <string>

namespace Platform {
class Device;
class SettingsStore;
}

namespace App {

class QualityChoice {
 public:
  static constexpr const char* kKey = "GraphicsQuality";
  static constexpr double kFrameBudgetMs = 1000.0 / 60.0;

  // The level's index by name (case-insensitive), or -1.
  static int FindLevel(const std::string& name);
  // Applies --quality or the stored level. False with `error` on an unknown --quality name;
  // `chosen` tells whether a level was set (false: the probe should pick one).
  static bool ApplyAtStart(const std::string& option, Platform::SettingsStore& settings, Platform::Device& device,
                           bool& chosen, std::string& error);
  // Tries the levels from the lowest up while they fit the frame budget with headroom, in
  // at most `budgetMs` of measuring; `frameMs(level)` draws that level and gives its frame
  // time. Returns the highest level that fitted (the lowest when none did).
  static int Probe(const std::function<double(int)>& frameMs, double budgetMs = 1000.0);
  static void Remember(Platform::SettingsStore& settings, int level);
};

}  // namespace App
