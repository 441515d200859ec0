// Registers the component types of the ui module with the type registry.
#pragma once

namespace Platform {

class TypeRegistry;
void RegisterUiTypes(TypeRegistry& registry);

}  // namespace Platform
