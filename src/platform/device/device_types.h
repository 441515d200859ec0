// Registers the component types of the device module with the type registry.
#pragma once

namespace Platform {

class TypeRegistry;
void RegisterDeviceTypes(TypeRegistry& registry);

}  // namespace Platform
