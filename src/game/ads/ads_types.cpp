#include "game/ads/ads_types.h"

#include "game/ads/ad_manager.h"
#include "platform/core/type_registry.h"

namespace Com::Vostrane {

void RegisterAdsTypes(Platform::TypeRegistry& registry) {
  registry.RegisterComponent<Manager::Ad_Manager>("Ad_Manager");
}

}  // namespace Com::Vostrane
