/*
 * Leaves the registry as it is: no type is added to it here.
 */
#include "platform/device/device_types.h"

#include "platform/core/type_registry.h"

namespace Platform {

void RegisterDeviceTypes(TypeRegistry& registry) {
  (void)registry;
}

}  // namespace Platform
