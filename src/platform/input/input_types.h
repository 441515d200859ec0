// Registers the component types of the input module with the type registry.
#pragma once

namespace Platform {

class TypeRegistry;
void RegisterInputTypes(TypeRegistry& registry);

}  // namespace Platform
