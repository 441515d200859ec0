/*
 * Decides once, at start, whether the post-processing entity is active, by comparing the device's
 * memory with a fixed threshold.
 */
#include "game/house/controll_post_process.h"

#include "platform/core/entity.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/device/system_info.h"

namespace Com::Vostrane::Others {

void Controll_Post_Process::Awake() { _Post_Process = GetScene().FindByName("Post"); }

void Controll_Post_Process::Start() {
  // The level must provide it; without one there is nothing to switch.
  if (!_Post_Process) {
    Platform::Log::Error("Controll_Post_Process on \"" + GetEntity().Name() + "\": no active entity named \"Post\"");
    return;
  }
  // The comparison is strict: 3000 MB switches the entity off, 3001 MB leaves it on. The result is
  // not checked again later.
  _Post_Process->SetActive(returnMem() > kMemoryThresholdMb);
}

int Controll_Post_Process::returnMem() const { return Platform::SystemInfo::MemoryMb(GetWorld().GetDevice()); }

}  // namespace Com::Vostrane::Others
