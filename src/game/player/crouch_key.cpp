/*
 * Each press flips the crouch flag in Cross_Input and picks the sprite to match.
 */
#include "game/player/crouch_key.h"

#include "game/player/cross_input.h"
#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/ui/image.h"

namespace Com::Vostrane::InputSystem {

void Crouch_Key::Awake() {
  s_Cross_Input = GetScene().FindFirst<Cross_Input>();
  _Current_Image = GetEntity().GetComponent<Platform::Image>();
}

void Crouch_Key::OnPointerDown(const Platform::PointerEventData&) {
  if (!s_Cross_Input) return;
  // Taken from the shared flag, not from the sprite, so a toggle made on the keyboard in between
  // counts.
  const bool crouch = !s_Cross_Input->isCrouch;
  if (_Current_Image) _Current_Image->SetSprite(crouch ? _Crouch_Image : _Stand_Image);
  s_Cross_Input->isCrouch = crouch;
}

}  // namespace Com::Vostrane::InputSystem
