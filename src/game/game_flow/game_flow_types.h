// Registers the script and data-asset types of the game flow subsystem.
#pragma once

namespace Platform {
class TypeRegistry;
}

namespace Com::Vostrane {

void RegisterGameFlowTypes(Platform::TypeRegistry& registry);

}  // namespace Com::Vostrane
