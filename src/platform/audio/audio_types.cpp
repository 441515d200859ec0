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
  SceneFile::SetAssetNameChecker(AssetKind::AudioClip, [](const std::string& name) {
    World* w = World::Current();
    const std::string root = w ? w->Assets().Root() : AssetDatabase::DefaultRoot();
    return AudioClipLibrary::ForAssets(root).Has(name);
  });
}

}  // namespace Platform
