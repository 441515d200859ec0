/*
 * A press sets isCalled; the next Update raises the drop flag and the one after lowers it.
 */
#include "game/player/drop_key.h"

#include "game/player/cross_input.h"
#include "platform/core/scene.h"

namespace Com::Vostrane::InputSystem {

void Drop_Key::Start() { s_Input = GetScene().FindFirst<Cross_Input>(); }

void Drop_Key::OnPointerDown(const Platform::PointerEventData&) {
  if (!isCalled) isCalled = true;
}

void Drop_Key::Update() {
  // Outside the touch scheme Cross_Input writes this flag itself from the keyboard.
  if (!s_Input || !s_Input->isMobile) return;
  if (isCalled) {
    s_Input->isDropObject = true;
    isCalled = false;
  } else if (s_Input->isDropObject) {
    s_Input->isDropObject = false;
  }
}

}  // namespace Com::Vostrane::InputSystem
