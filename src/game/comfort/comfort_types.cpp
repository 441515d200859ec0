/*
 * Registers the two comfort components by name; the strings are the keys by which a type registry
 * tells them apart.
 */
#include "game/comfort/comfort_types.h"

#include "game/comfort/comfort_settings.h"
#include "game/comfort/sound_captions.h"
#include "platform/core/type_registry.h"

namespace Com::Vostrane {

void RegisterComfortTypes(Platform::TypeRegistry& registry) {
  registry.RegisterComponent<Comfort::Sound_Captions>("Sound_Captions");
  registry.RegisterComponent<Comfort::Comfort_Settings>("Comfort_Settings");
}

}  // namespace Com::Vostrane
