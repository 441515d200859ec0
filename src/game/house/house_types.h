// Registers the script and data-asset types of the house subsystem.
#pragma once

namespace Platform {
class TypeRegistry;
}

namespace Com::Vostrane {

void RegisterHouseTypes(Platform::TypeRegistry& registry);

}  // namespace Com::Vostrane
