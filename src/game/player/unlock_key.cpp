/*
 * Mirrors the pointer's press and release straight into isUnloackKey, with no per-frame step;
 * without a Cross_Input in the scene both handlers do nothing.
 */
#include "game/player/unlock_key.h"

#include "game/player/cross_input.h"
#include "platform/core/scene.h"

namespace Com::Vostrane::InputSystem {

void Unlock_Key::What_To_On_Start() { s_Input = GetScene().FindFirst<Cross_Input>(); }

void Unlock_Key::OnPointerDown(const Platform::PointerEventData&) {
  if (s_Input) s_Input->isUnloackKey = true;
}

void Unlock_Key::OnPointerUp(const Platform::PointerEventData&) {
  if (s_Input) s_Input->isUnloackKey = false;
}

}  // namespace Com::Vostrane::InputSystem
