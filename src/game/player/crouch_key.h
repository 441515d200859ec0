// Crouch_Key: the on-screen crouch toggle, whose sprite shows the posture after a press. Left
// Control toggles the same flag without changing the sprite.
#pragma once

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"

namespace Platform {
class Image;
}

namespace Com::Vostrane::InputSystem {

class Cross_Input;

class Crouch_Key : public Platform::Script {
 public:
  Platform::Ref<Cross_Input> s_Cross_Input;
  Platform::SpriteName _Stand_Image;
  Platform::SpriteName _Crouch_Image;
  Platform::Ref<Platform::Image> _Current_Image;

  void Fields(Platform::FieldVisitor& v) override {
    v("_Stand_Image", _Stand_Image);
    v("_Crouch_Image", _Crouch_Image);
  }
  void Awake() override;
  void OnPointerDown(const Platform::PointerEventData& data) override;
};

}  // namespace Com::Vostrane::InputSystem
