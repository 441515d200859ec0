/*
 * Turns a click into a pulse of isHotKey: the click leaves isCalled set, the next Update in the
 * touch scheme raises the flag, and the one after lowers it.
 */
#include "game/player/hot_key.h"

#include "game/player/cross_input.h"
#include "platform/core/scene.h"

namespace Com::Vostrane::InputSystem {

void Hot_Key::What_To_On_Start() { s_Input = GetScene().FindFirst<Cross_Input>(); }

void Hot_Key::What_To_Do_On_Click() {
  if (!isCalled) isCalled = true;
}

void Hot_Key::Update() {
  if (s_Input && s_Input->isMobile) {
    if (isCalled) {
      s_Input->isHotKey = true;
      isCalled = false;
    } else {
      s_Input->isHotKey = false;
    }
  }
}

}  // namespace Com::Vostrane::InputSystem
