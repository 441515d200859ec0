// Registers the script and data-asset types of the player subsystem.
#pragma once

namespace Platform {
class TypeRegistry;
}

namespace Com::Vostrane {

void RegisterPlayerTypes(Platform::TypeRegistry& registry);

}  // namespace Com::Vostrane
