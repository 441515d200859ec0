#include "platform/render/render_types.h"

#include "platform/core/type_registry.h"

namespace Platform {

void RegisterRenderTypes(TypeRegistry& registry) {
  (void)registry;
}

}  // namespace Platform
