// Registers the component types of the physics module with the type registry.
#pragma once

namespace Platform {

class TypeRegistry;
void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace Platform
