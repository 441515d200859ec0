// Registers the component types of the audio module with the type registry.
#pragma once

namespace Platform {

class TypeRegistry;
void RegisterAudioTypes(TypeRegistry& registry);

}  // namespace Platform
