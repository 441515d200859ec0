/*
 * Registers the canvas with the world's UI system while enabled, and derives from the screen size
 * the scale and rectangle that its contents are laid out in.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/core/fields.h"
#include "platform/core/world.h"
#include "platform/ui/ui_system.h"

namespace Platform {

void Canvas::Fields(FieldVisitor& v) {
  v("referenceResolution", referenceResolution_);
  v("matchWidthOrHeight", match_);
  v("sortOrder", sortOrder_);
}

void Canvas::OnEnable() { GetWorld().GetOrAddSystem<UiSystem>().AddCanvas(this); }

void Canvas::OnDisable() {
  if (UiSystem* ui = GetWorld().GetSystem<UiSystem>()) ui->RemoveCanvas(this);
}

float Canvas::ScaleFactor(int w, int h) const {
  if (referenceResolution_.x <= 0 || referenceResolution_.y <= 0 || w <= 0 || h <= 0) return 1;
  // Averaging logarithms balances doubling against halving: 2560 x 720 on a 1280 x 720 reference
  // at match 0.5 gives 2^0.5, about 1.41.
  float lw = std::log2(static_cast<float>(w) / referenceResolution_.x);
  float lh = std::log2(static_cast<float>(h) / referenceResolution_.y);
  return std::exp2(Lerp(lw, lh, Clamp01(match_)));
}

void Canvas::Root(int w, int h, UiRect& rect, UiMap& map) const {
  float s = ScaleFactor(w, h);
  map.offset = {};
  map.scale = {s, s};
  // Dividing by the scale makes the rectangle, once mapped, cover the screen exactly.
  rect.min = {};
  rect.max = {static_cast<float>(w) / s, static_cast<float>(h) / s};
}

}  // namespace Platform
