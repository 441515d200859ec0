#include "game/ads/ads_types.h"

#include "platform/core/type_registry.h"

namespace Com::Vostrane {

void RegisterAdsTypes(Platform::TypeRegistry& registry) {
  (void)registry;
}

}  // namespace Com::Vostrane
