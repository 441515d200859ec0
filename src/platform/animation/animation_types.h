// Registers the component types of the animation module with the type registry.
#pragma once

namespace Platform {

class TypeRegistry;
void RegisterAnimationTypes(TypeRegistry& registry);

}  // namespace Platform
