/*
 * Hands an image's settings to a field visitor under their file names and gives each fill method
 * its text name. The visitor gets the members themselves, so the clamping in SetFillAmount() does
 * not run and the range is checked here.
 */
#include "platform/ui/image.h"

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
  v.Choice("fillMethod", fillMethod_,
           {{"none", FillMethod::None}, {"horizontal", FillMethod::Horizontal}, {"vertical", FillMethod::Vertical},
            {"radial360", FillMethod::Radial360}});
  v("fillAmount", fillAmount_);
  // Out of [0, 1] is a mistake in the file, not something to bend quietly.
  if (!(fillAmount_ >= 0 && fillAmount_ <= 1)) {
    // NaN lands here too, since it fails both comparisons. The refusal comes before the clamp so
    // that the message shows the number as found.
    v.Refuse("fillAmount", "expected a number from 0 to 1, found " + FormatShortest(fillAmount_));
    fillAmount_ = Clamp01(fillAmount_);
  }
  v("fillOrigin", fillOrigin_);
  v("fillClockwise", fillClockwise_);
  v("sliced", sliced_);
  v("preserveAspect", preserveAspect_);
}

}  // namespace Platform
