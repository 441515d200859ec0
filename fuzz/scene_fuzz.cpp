// Scenes from text with every game type registered and the shipped templates, materials and
// clips to refer to: refused with a message, or loaded and written back out.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_world.h"
#include "platform/core/scene_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietLog();
  Platform::World& world = FuzzWorld();
  std::string text(reinterpret_cast<const char*>(data), size);
  if (world.LoadSceneFromText(text, "fuzz.json")) {
    Platform::SceneFile::WriteScene(world, world.GetScene());
  } else if (world.LastError().empty()) {
    __builtin_trap();
  }
  return 0;
}
