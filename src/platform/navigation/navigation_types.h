// Registers the component types of the navigation module with the type registry.
#pragma once

namespace Platform {

class TypeRegistry;
void RegisterNavigationTypes(TypeRegistry& registry);

}  // namespace Platform
