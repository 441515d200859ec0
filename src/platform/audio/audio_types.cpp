#include "platform/audio/audio_types.h"

#include "platform/audio/audio_clip_library.h"
#include "platform/audio/audio_source.h"
#include "platform/core/asset_database.h"
#include "platform/core/scene_file.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"

namespace Platform {

void RegisterAudioTypes(TypeRegistry& registry) {
  registry.RegisterComponent<AudioSource>("AudioSource");
  // A misspelt clip name in a scene fails at load, with its place.
  SceneFile::SetAssetNameChecker(AssetKind::AudioClip, [](World& world, const std::string& name) {
    return AudioClipLibrary::Of(world.Assets()).Has(name);
  });
}

}  // namespace Platform
