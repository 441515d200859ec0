/*
 * Binds the three ads components to the names they are registered under, so a type registry can
 * tell them apart by those strings when it handles them.
 */
#include "game/ads/ads_types.h"

#include "game/ads/ad_manager.h"
#include "game/ads/btn_get_extra_life.h"
#include "game/ads/setup_extra_life_ui.h"
#include "platform/core/type_registry.h"

namespace Com::Vostrane {

void RegisterAdsTypes(Platform::TypeRegistry& registry) {
  registry.RegisterComponent<Manager::Ad_Manager>("Ad_Manager");
  registry.RegisterComponent<UI::Setup_Extra_Life_UI>("Setup_Extra_Life_UI");
  registry.RegisterComponent<UI::BTN_Get_Extra_Life>("BTN_Get_Extra_Life");
}

}  // namespace Com::Vostrane
