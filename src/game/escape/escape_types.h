// Registers the script and data-asset types of the escape subsystem.
#pragma once

namespace Platform {
class TypeRegistry;
}

namespace Com::Vostrane {

void RegisterEscapeTypes(Platform::TypeRegistry& registry);

}  // namespace Com::Vostrane
