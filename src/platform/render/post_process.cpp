#include "platform/render/post_process.h"

#include "platform/core/fields.h"

namespace Platform {

void PostProcess::Fields(FieldVisitor& v) {
  v("vignette", vignette);
  v("grain", grain);
  v("exposure", exposure);
  v("contrast", contrast);
  v("saturation", saturation);
  v("tint", tint);
}

}  // namespace Platform
