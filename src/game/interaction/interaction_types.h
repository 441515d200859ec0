// Registers the script and data-asset types of the interaction subsystem.
#pragma once

namespace Platform {
class TypeRegistry;
}

namespace Com::Vostrane {

void RegisterInteractionTypes(Platform::TypeRegistry& registry);

}  // namespace Com::Vostrane
