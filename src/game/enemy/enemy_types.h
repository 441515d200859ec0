// Registers the script and data-asset types of the enemy subsystem.
#pragma once

namespace Platform {
class TypeRegistry;
}

namespace Com::Vostrane {

void RegisterEnemyTypes(Platform::TypeRegistry& registry);

}  // namespace Com::Vostrane
