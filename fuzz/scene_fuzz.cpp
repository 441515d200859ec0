// Scenes from text with every game type registered and the shipped templates, materials and
// clips to refer to: refused with a message, or loaded and written back out.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/game_types.h"
#include "platform/core/log.h"
#include "platform/core/scene_file.h"
#include "platform/core/world.h"

namespace {

Platform::World& FuzzWorld() {
  static Platform::World* world = [] {
    Com::Vostrane::RegisterGameTypes();
    Platform::WorldOptions o;
    o.assetsDir = std::string(HX_SOURCE_DIR) + "/assets";
    o.seeded = true;
    o.seed = 1;
    o.headless = true;
    return new Platform::World(o);
  }();
  return *world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Every refusal is logged; millions of them would only slow the run down.
  static const bool quiet = (Platform::Log::SetEchoToStderr(false), true);
  (void)quiet;
  Platform::World& world = FuzzWorld();
  std::string text(reinterpret_cast<const char*>(data), size);
  if (world.LoadSceneFromText(text, "fuzz.json")) {
    Platform::SceneFile::WriteScene(world, world.GetScene());
  } else if (world.LastError().empty()) {
    __builtin_trap();
  }
  return 0;
}
