// The controls subsystem's types: key rebinding and its panel, menus by controller, the pause
// on focus loss.
#pragma once

namespace Platform {
class TypeRegistry;
}

namespace Com::Vostrane {

void RegisterControlsTypes(Platform::TypeRegistry& registry);

}  // namespace Com::Vostrane
