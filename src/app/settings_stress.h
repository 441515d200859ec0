// SettingsStress: --settings-stress, for the fault tools. It stores a counter in the settings
// every frame, one more than the frame before, starting from the value the store loaded, and
// prints one line per frame once the frame has ended (the store has saved by then):
//   settings-stress: loaded N            (or "loaded none"; first, before any frame)
//   settings-stress: load error MESSAGE  (the store refused the file it found)
//   settings-stress: saved N             (the frame that stored N is over and the store reports no error)
//   settings-stress: unsaved N: MESSAGE  (the store has reported an error; it keeps its last
//                                         message, so later saves that worked print this too)
// Lines go out unbuffered, so a process killed at any moment has told its reader exactly what
// finished before.
#pragma once

#include "platform/core/system.h"

namespace App {

class SettingsStress final : public Platform::System {
 public:
  static constexpr const char* kKey = "SettingsStressCounter";

  explicit SettingsStress(Platform::World& world);
  void LateUpdate(float dt) override;
  // Called by the run loop after each frame.
  void AfterFrame();

 private:
  int counter_ = 0;
  bool stored_ = false;
};

}  // namespace App
