// Registers the script and data-asset types of the ads subsystem.
#pragma once

namespace Platform {
class TypeRegistry;
}

namespace Com::Vostrane {

void RegisterAdsTypes(Platform::TypeRegistry& registry);

}  // namespace Com::Vostrane
