#include "game/frontend/button_press_look.h"

#include "platform/core/entity.h"
#include "platform/ui/image.h"

namespace Com::Vostrane::UI {

using namespace Platform;

void Button_Press_Look::Fields(FieldVisitor& v) {
  v("_Pressed_Sprite", _Pressed_Sprite);
  v("_Pressed_Shade", _Pressed_Shade);
}

void Button_Press_Look::Awake() { _Image = GetEntity().GetComponent<Image>(); }

void Button_Press_Look::OnPointerDown(const PointerEventData&) {
  if (!_Image || _Pressed) return;
  _Pressed = true;
  _Rest_Sprite = _Image->Sprite();
  _Rest_Color = _Image->GetColor();
  if (_Pressed_Sprite.Valid()) _Image->SetSprite(_Pressed_Sprite);
  // The alpha stays: fades of the image go on as they were.
  _Image->SetColor(Color(_Rest_Color.r * _Pressed_Shade, _Rest_Color.g * _Pressed_Shade,
                         _Rest_Color.b * _Pressed_Shade, _Image->GetColor().a));
}

void Button_Press_Look::OnPointerUp(const PointerEventData&) { Release(); }

// A key hidden while held (the play controls going for the pause) must not come back pressed.
void Button_Press_Look::OnDisable() { Release(); }

void Button_Press_Look::Release() {
  if (!_Pressed) return;
  _Pressed = false;
  if (!_Image) return;
  // Only a sprite this look put there is taken back (a crouch key changes its own on press).
  if (_Pressed_Sprite.Valid()) _Image->SetSprite(_Rest_Sprite);
  _Image->SetColor(Color(_Rest_Color.r, _Rest_Color.g, _Rest_Color.b, _Image->GetColor().a));
}

}  // namespace Com::Vostrane::UI
