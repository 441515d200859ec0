#include "game/controls/focus_pause.h"

#include "game/player/setting_key.h"
#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

namespace Com::Vostrane::InputSystem {

using namespace Platform;

void Focus_Pause::Update() {
  if (!Input::FocusLost(GetWorld()) || Setting_Key::isGame_Pause) return;
  // FindFirst sees only shown keys: hidden (a game over, the escape's end) there is no pause.
  if (Setting_Key* key = GetScene().FindFirst<Setting_Key>()) key->Pause();
}

}  // namespace Com::Vostrane::InputSystem
