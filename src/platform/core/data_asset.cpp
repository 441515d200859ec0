/*
 * Looks up the registered name by the object's most derived type.
 */
#include "platform/core/data_asset.h"

#include "platform/core/type_registry.h"

namespace Platform {

const std::string& DataAsset::TypeName() const { return TypeRegistry::Global().NameOf(typeid(*this)); }

}  // namespace Platform
