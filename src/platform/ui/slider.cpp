/*
 * Keeps a number within a range and lets a pointer drag it. A press records the pointer id,
 * Update() polls that pointer, and both go through SetFromScreen() and SetValue(), which notifies
 * listeners. SyncVisuals() carries the result to the fill and handle anchors, so a new value shows
 * at the next layout.
 */
#include "platform/ui/slider.h"

#include <cmath>

#include "platform/core/entity.h"
#include "platform/core/fields.h"
#include "platform/core/world.h"
#include "platform/ui/pointer_event_data.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace Platform {

void Slider::Fields(FieldVisitor& v) {
  v("minValue", minValue_);
  v("maxValue", maxValue_);
  v("wholeNumbers", wholeNumbers_);
  v("value", value_);
  v("interactable", interactable_);
  v("fillRect", fillRect_);
  v("handleRect", handleRect_);
  onValueChanged_.Fields(v, "onValueChanged");
  // A value the slider cannot show is a mistake in the file, not something to bend quietly.
  const float read = value_;
  // Runs after the bounds and wholeNumbers have been visited, because the value is checked against
  // them.
  SetValueWithoutNotify(value_);
  if (value_ != read)
    v.Refuse("value", "expected " + std::string(wholeNumbers_ ? "a whole number" : "a number") + " from " +
                          FormatShortest(std::fmin(minValue_, maxValue_)) + " to " +
                          FormatShortest(std::fmax(minValue_, maxValue_)) + ", found " + FormatShortest(read));
}

void Slider::SetRange(float minValue, float maxValue) {
  // The same value sits elsewhere in a new range, so the UI is marked even when value_ does not
  // change.
  if (minValue != minValue_ || maxValue != maxValue_) MarkUiChanged(*this);
  minValue_ = minValue;
  maxValue_ = maxValue;
  SetValueWithoutNotify(value_);
}

void Slider::SetValue(float v) {
  const float before = value_;
  SetValueWithoutNotify(v);
  // Compares the stored values, so a drag that rounds to the same whole number stays silent.
  if (value_ != before) onValueChanged_.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
  // The bounds may be given in reverse, so they are sorted before clamping.
  float lo = std::fmin(minValue_, maxValue_), hi = std::fmax(minValue_, maxValue_);
  v = Clamp(v, lo, hi);
  if (wholeNumbers_) v = std::round(v);
  SetUiField(*this, value_, v);
}

float Slider::NormalizedValue() const {
  if (maxValue_ == minValue_) return 0;
  // Works for a reversed range too: from 10 to 0, a value of 7 gives -3 / -10 = 0.3.
  return Clamp01((value_ - minValue_) / (maxValue_ - minValue_));
}

void Slider::SyncVisuals() {
  float t = NormalizedValue();
  if (RectTransform* fill = fillRect_.Get()) {
    // The vertical anchors are written back as they were; the value moves the horizontal ones.
    fill->SetAnchorMin({0, fill->AnchorMin().y});
    fill->SetAnchorMax({t, fill->AnchorMax().y});
  }
  if (RectTransform* handle = handleRect_.Get()) {
    handle->SetAnchorMin({t, handle->AnchorMin().y});
    handle->SetAnchorMax({t, handle->AnchorMax().y});
  }
}

void Slider::SetFromScreen(Vec2 p) {
  RectTransform* rt = GetEntity().GetComponent<RectTransform>();
  if (!rt) return;
  UiRect r = rt->ScreenRect();
  float w = r.max.x - r.min.x;
  if (w <= 0) return;
  SetValue(minValue_ + Clamp01((p.x - r.min.x) / w) * (maxValue_ - minValue_));
}

void Slider::OnPointerDown(const PointerEventData& e) {
  if (!interactable_) return;
  pointerId_ = e.pointerId;
  SetFromScreen(e.position);
}

void Slider::OnPointerUp(const PointerEventData& e) {
  if (e.pointerId == pointerId_) pointerId_ = kNoPointer;
}

void Slider::Update() {
  if (pointerId_ == kNoPointer) return;
  UiSystem* ui = GetWorld().GetSystem<UiSystem>();
  Vec2 p;
  // The pointer can vanish without OnPointerUp(), so a failed lookup also ends the drag.
  if (!ui || !ui->PointerPosition(pointerId_, p)) {
    pointerId_ = kNoPointer;
    return;
  }
  SetFromScreen(p);
}

}  // namespace Platform
