// MobileBuildSwitch: --mobile plays the phone build on a desktop. The phone build is the level
// with its input set to the touch scheme, so every scene that loads gets its input aggregators
// switched to it.
#pragma once

#include "platform/core/system.h"

namespace App {

class MobileBuildSwitch final : public Platform::System {
 public:
  using System::System;
  void AfterSceneLoad() override;
};

}  // namespace App
