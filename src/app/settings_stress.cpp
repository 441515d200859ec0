/*
 * Bumps a counter in the settings during LateUpdate and reports after the frame whether the store
 * has an error; stored_ links the two steps, so a frame without a LateUpdate prints nothing.
 */
#include "app/settings_stress.h"

#include <cstdio>
#include <string>

#include "platform/core/world.h"

namespace App {

namespace {
void Say(const std::string& line) {
  std::fputs(("settings-stress: " + line + "\n").c_str(), stdout);
  std::fflush(stdout);
}
}  // namespace

SettingsStress::SettingsStress(Platform::World& world) : System(world) {
  Platform::SettingsStore& s = world.Settings();
  if (!s.LastError().empty()) Say("load error " + s.LastError());
  if (s.HasKey(kKey)) {
    // The next LateUpdate stores this value plus one: a loaded 7 is followed by 8.
    counter_ = s.GetInt(kKey);
    Say("loaded " + std::to_string(counter_));
  } else {
    Say("loaded none");
  }
}

void SettingsStress::LateUpdate(float) {
  world_.Settings().SetInt(kKey, ++counter_);
  stored_ = true;
}

void SettingsStress::AfterFrame() {
  if (!stored_) return;
  stored_ = false;
  const std::string& error = world_.Settings().LastError();
  Say(error.empty() ? "saved " + std::to_string(counter_) : "unsaved " + std::to_string(counter_) + ": " + error);
}

}  // namespace App
