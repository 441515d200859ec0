// Button_Press_Look: the held-down look of a button or on-screen key. While a pointer holds it,
// its image shows the pressed sprite, a shade darker; on release the resting look returns.
// It sits beside the button's own script and takes the same pointer events.
#pragma once

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"

namespace Platform {
class Image;
}

namespace Com::Vostrane::UI {

class Button_Press_Look : public Platform::Script {
 public:
  // Empty: keep the resting sprite and only darken.
  Platform::SpriteName _Pressed_Sprite;
  float _Pressed_Shade = 0.7f;

  void Fields(Platform::FieldVisitor& v) override;
  void Awake() override;
  void OnDisable() override;
  void OnPointerDown(const Platform::PointerEventData& data) override;
  void OnPointerUp(const Platform::PointerEventData& data) override;

  bool isPressed() const { return _Pressed; }

 private:
  void Release();

  Platform::Ref<Platform::Image> _Image;
  Platform::SpriteName _Rest_Sprite;
  Platform::Color _Rest_Color;
  bool _Pressed = false;
};

}  // namespace Com::Vostrane::UI
