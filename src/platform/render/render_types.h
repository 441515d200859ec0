// Registers the component types of the render module with the type registry.
#pragma once

namespace Platform {

class TypeRegistry;
void RegisterRenderTypes(TypeRegistry& registry);

}  // namespace Platform
