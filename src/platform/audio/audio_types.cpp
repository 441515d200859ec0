#include "platform/audio/audio_types.h"

#include "platform/core/type_registry.h"

namespace Platform {

void RegisterAudioTypes(TypeRegistry& registry) {
  (void)registry;
}

}  // namespace Platform
