// Dropdown: a choice among a list of option texts. A click opens the list under the
// dropdown's rectangle (drawn on top of every canvas); a press on an option picks it, a press
// anywhere else closes the list. The caption label, when set, shows the chosen option.
// Picking an option (or SetValue) that changes the value calls the "onValueChanged" targets
// with the new index (see UiEvent).
#pragma once

#include <string>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/script.h"
#include "platform/ui/ui_change.h"
#include "platform/ui/ui_event.h"

namespace Platform {

class TextLabel;

class Dropdown final : public Script {
 public:
  void Fields(FieldVisitor& v) override;
  void OnPointerClick(const PointerEventData& e) override;
  void OnDisable() override;

  int Value() const { return value_; }
  // Clamped to the options (kept as given while there are none); a change calls the
  // onValueChanged targets once.
  void SetValue(int v);
  void SetValueWithoutNotify(int v);
  UiEvent& OnValueChanged() { return onValueChanged_; }
  const std::vector<std::string>& Options() const { return options_; }
  void SetOptions(std::vector<std::string> options);
  bool Open() const { return open_; }
  void SetOpen(bool open) { SetUiField(*this, open_, open && !options_.empty()); }

  void SyncVisuals();
  TextLabel* Caption() const { return caption_.Get(); }
  int ItemFontSize() const { return itemFontSize_; }

 private:
  std::vector<std::string> options_;
  int value_ = 0;
  Ref<TextLabel> caption_;
  int itemFontSize_ = 24;
  bool open_ = false;
  UiEvent onValueChanged_;
};

}  // namespace Platform
