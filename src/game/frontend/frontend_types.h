// Registers the script and data-asset types of the frontend subsystem.
#pragma once

namespace Platform {
class TypeRegistry;
}

namespace Com::Vostrane {

void RegisterFrontendTypes(Platform::TypeRegistry& registry);

}  // namespace Com::Vostrane
