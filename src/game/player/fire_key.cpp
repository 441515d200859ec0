/*
 * A click waits in isCalled until Update turns it into one frame of isFire; several clicks between
 * two updates give one pulse.
 */
#include "game/player/fire_key.h"

#include "game/player/cross_input.h"
#include "platform/core/scene.h"

namespace Com::Vostrane::InputSystem {

void Fire_Key::What_To_On_Start() { s_Input = GetScene().FindFirst<Cross_Input>(); }

void Fire_Key::What_To_Do_On_Click() {
  if (!isCalled) isCalled = true;
}

void Fire_Key::Update() {
  if (s_Input && s_Input->isMobile) {
    if (isCalled) {
      s_Input->isFire = true;
      isCalled = false;
    } else {
      s_Input->isFire = false;
    }
  }
  // Repeats the lookup until it succeeds; a waiting click is kept meanwhile.
  if (!s_Input) s_Input = GetScene().FindFirst<Cross_Input>();
}

}  // namespace Com::Vostrane::InputSystem
