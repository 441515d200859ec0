// Controll_Post_Process: switches the level's post-processing entity ("Post") off on devices
// with 3000 MB of memory or less, where the screen effects cost too much.
#pragma once

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"

namespace Platform {
class Entity;
}

namespace Com::Vostrane::Others {

class Controll_Post_Process : public Platform::Script {
 public:
  static constexpr int kMemoryThresholdMb = 3000;

  // Found by name when created.
  Platform::Ref<Platform::Entity> _Post_Process;

  void Awake() override;
  void Start() override;

  // The device's system memory in megabytes; no script of the game calls it.
  int returnMem() const;
};

}  // namespace Com::Vostrane::Others
