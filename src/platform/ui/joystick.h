// Joystick: the fixed on-screen stick. While a pointer holds it, the offset of the pointer
// from the centre, divided by the radius times handleRange, gives Horizontal() and Vertical()
// (the vector is clamped to length 1; below deadZone both read 0). The handle follows the
// pointer within the range and returns to the centre on release.
#pragma once

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"

namespace Platform {

class RectTransform;

class Joystick final : public Script {
 public:
  void Fields(FieldVisitor& v) override;
  void Update() override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnDisable() override;

  float Horizontal() const { return input_.x; }
  float Vertical() const { return input_.y; }
  Vec2 Direction() const { return input_; }
  bool Held() const { return pointerId_ != kNoPointer; }

 private:
  static constexpr int kNoPointer = -1000;
  void Follow(Vec2 screen);
  void Release();

  float handleRange_ = 1;
  float deadZone_ = 0;
  Ref<RectTransform> handle_;
  Vec2 input_;
  int pointerId_ = kNoPointer;
};

}  // namespace Platform
