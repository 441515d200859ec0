// Slider: a value between minValue and maxValue set by pressing and dragging across the
// slider's rectangle (left to right). The fill rectangle's right anchor and the handle's
// anchors follow the value. Needs a raycast-target image on itself or a child. A drag (or
// SetValue) that changes the value calls the "onValueChanged" targets with it (see UiEvent).
#pragma once

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"
#include "platform/ui/ui_event.h"

namespace Platform {

class RectTransform;

class Slider final : public Script {
 public:
  void Fields(FieldVisitor& v) override;
  void Update() override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;

  float Value() const { return value_; }
  // Clamped to the range (rounded with wholeNumbers); a change calls the onValueChanged
  // targets once.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  UiEvent& OnValueChanged() { return onValueChanged_; }
  float MinValue() const { return minValue_; }
  float MaxValue() const { return maxValue_; }
  void SetRange(float minValue, float maxValue);
  bool WholeNumbers() const { return wholeNumbers_; }
  float NormalizedValue() const;
  bool Dragging() const { return pointerId_ != kNoPointer; }

  // Moves the fill and the handle to the value (called by the UI before each layout).
  void SyncVisuals();

 private:
  static constexpr int kNoPointer = -1000;
  void SetFromScreen(Vec2 p);

  float minValue_ = 0;
  float maxValue_ = 1;
  float value_ = 0;
  bool wholeNumbers_ = false;
  bool interactable_ = true;
  Ref<RectTransform> fillRect_;
  Ref<RectTransform> handleRect_;
  int pointerId_ = kNoPointer;
  UiEvent onValueChanged_;
};

}  // namespace Platform
