#include "platform/ui/image.h"

#include "platform/core/load_error.h"

namespace Platform {

const char* FillMethodName(FillMethod m) {
  switch (m) {
    case FillMethod::None: return "none";
    case FillMethod::Horizontal: return "horizontal";
    case FillMethod::Vertical: return "vertical";
    case FillMethod::Radial360: return "radial360";
  }
  return "none";
}

void Image::Fields(FieldVisitor& v) {
  v("color", color_);
  v("sprite", sprite_);
  v("raycastTarget", raycastTarget_);
  std::string method = FillMethodName(fillMethod_);
  v("fillMethod", method);
  bool known = false;
  for (FillMethod m : {FillMethod::None, FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial360})
    if (method == FillMethodName(m)) {
      fillMethod_ = m;
      known = true;
    }
  if (!known)
    throw LoadError("Image.fillMethod: unknown fill method \"" + method + "\" (none, horizontal, vertical, radial360)");
  v("fillAmount", fillAmount_);
  fillAmount_ = Clamp01(fillAmount_);
  v("fillOrigin", fillOrigin_);
  v("fillClockwise", fillClockwise_);
  v("sliced", sliced_);
  v("preserveAspect", preserveAspect_);
}

}  // namespace Platform
