/*
 * Holds a chosen index and an open flag over a list of texts. Changes of value pass through
 * SetValueWithoutNotify, which keeps the index in range; SetValue adds the event on top.
 */
#include "platform/ui/dropdown.h"

#include "platform/core/fields.h"
#include "platform/ui/text_label.h"

namespace Platform {

void Dropdown::Fields(FieldVisitor& v) {
  v("options", options_);
  v("value", value_);
  v("captionText", caption_);
  v("itemFontSize", itemFontSize_);
  onValueChanged_.Fields(v, "onValueChanged");
  // Clamps once both options and value have been visited, without firing the event.
  SetValueWithoutNotify(value_);
}

void Dropdown::SetValue(int v) {
  const int before = value_;
  SetValueWithoutNotify(v);
  // Compares after clamping, so a request that lands on the current option stays silent.
  if (value_ != before) onValueChanged_.Invoke(static_cast<float>(value_));
}

void Dropdown::SetValueWithoutNotify(int v) {
  SetUiField(*this, value_, options_.empty() ? (v < 0 ? 0 : v) : Clamp(v, 0, static_cast<int>(options_.size()) - 1));
}

void Dropdown::SetOptions(std::vector<std::string> options) {
  if (options != options_) MarkUiChanged(*this);
  options_ = std::move(options);
  // A shorter list can move the value: index 5 becomes 2 with three options. No event is sent.
  SetValueWithoutNotify(value_);
  if (options_.empty()) open_ = false;
}

void Dropdown::OnDisable() {
  open_ = false;
  MarkUiChanged(*this);
}

void Dropdown::OnPointerClick(const PointerEventData&) { SetOpen(!open_); }

void Dropdown::SyncVisuals() {
  if (TextLabel* c = caption_.Get()) {
    const std::string& want = value_ >= 0 && value_ < static_cast<int>(options_.size()) ? options_[static_cast<size_t>(value_)] : std::string();
    if (c->Text() != want) c->SetText(want);
  }
}

}  // namespace Platform
