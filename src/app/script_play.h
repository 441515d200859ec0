// ScriptPlay: plays an input script (docs/input-scripts.md) from its frame 0 to its last, as a
// segment among others; the script's header is not applied (the runner owns the scheme).
#pragma once

#include <string>

#include "app/held_input.h"
#include "app/play_segment.h"
#include "platform/input/input_script.h"

namespace App {

class ScriptPlay final : public PlaySegment {
 public:
  ScriptPlay(const Platform::InputScript& script, std::string name) : script_(script), name_(std::move(name)) {}

  const char* Name() const override { return name_.c_str(); }
  bool NextFrame(Platform::World& world, Platform::InputFrame& out) override;
  void Release(Platform::InputFrame& out) override;

 private:
  const Platform::InputScript& script_;
  std::string name_;
  HeldInput held_;
  long long frame_ = 0;
};

}  // namespace App
