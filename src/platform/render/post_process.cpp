/*
 * Lists the grading values by name and keeps the component enlisted with the world's RenderSystem
 * while it is enabled.
 */
#include "platform/render/post_process.h"

#include "platform/core/fields.h"
#include "platform/core/world.h"
#include "platform/render/render_system.h"

namespace Platform {

void PostProcess::Fields(FieldVisitor& v) {
  v("vignette", vignette);
  v("grain", grain);
  v("exposure", exposure);
  v("contrast", contrast);
  v("saturation", saturation);
  v("tint", tint);
}

void PostProcess::OnEnable() { GetWorld().GetOrAddSystem<RenderSystem>().Add(this); }

// Only looks the system up, so leaving never creates one.
void PostProcess::OnDisable() {
  if (auto* s = GetWorld().GetSystem<RenderSystem>()) s->Remove(this);
}

}  // namespace Platform
