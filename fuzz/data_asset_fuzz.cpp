// Data assets: the type named in the text (or the first asset type) reads the rest.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz_world.h"
#include "platform/core/data_asset.h"
#include "platform/core/load_error.h"
#include "platform/core/scene_file.h"
#include "platform/core/type_registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietLog();
  Platform::World& world = FuzzWorld();
  // Built from pointer and size because the input has no terminator and may hold zero bytes.
  std::string text(reinterpret_cast<const char*>(data), size);
  auto& registry = Platform::TypeRegistry::Global();
  const Platform::TypeInfo* info = nullptr;
  // With exceptions turned off, malformed text yields a discarded value that fails is_object().
  // The raw text still goes on to the loader below, so broken JSON is exercised there as well.
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_object() && doc.contains("type") && doc["type"].is_string()) info = registry.Find(doc["type"].get<std::string>());
  if (!info || !info->isAsset) {
    for (const std::string& name : registry.Names()) {
      const Platform::TypeInfo* t = registry.Find(name);
      if (t && t->isAsset && (!info || name < info->name)) info = t;
    }
  }
  if (!info) return 0;
  std::unique_ptr<Platform::DataAsset> asset = info->createAsset();
  try {
    Platform::SceneFile::LoadDataAssetFields(world, *asset, "fuzz.json", text);
  } catch (const Platform::LoadError& e) {
    // A LoadError is a normal answer to bad input, but it must carry a message: an empty one
    // traps, which the fuzzer records as a crash. Exceptions of other types are not caught here
    // and end the run too.
    if (std::string(e.what()).empty()) __builtin_trap();
  }
  return 0;
}
