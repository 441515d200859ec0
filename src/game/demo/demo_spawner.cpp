/*
 * Start launches a coroutine that puts the first clone on the spawner and each later one a further
 * spacing along.
 */
#include "game/demo/demo_spawner.h"

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace Demo {

void Demo_Spawner::Start() { StartSequence(SpawnAll()); }

Platform::Sequence Demo_Spawner::SpawnAll() {
  while (spawned < count) {
    Platform::Vec3 at = GetTransform().Position() + spacing * static_cast<float>(spawned);
    GetScene().Instantiate(crate, at, Platform::Quat::Identity());
    ++spawned;
    // The last clone is followed by a wait too, so the log line comes one interval later.
    co_await Platform::Wait(interval);
  }
  Platform::Log::Write("demo: spawned " + std::to_string(spawned) + " crates");
}

}  // namespace Demo
