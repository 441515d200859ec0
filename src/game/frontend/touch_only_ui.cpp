/*
 * Checks the control scheme once, at start.
 */
#include "game/frontend/touch_only_ui.h"

#include "game/player/cross_input.h"
#include "platform/core/entity.h"
#include "platform/core/scene.h"

namespace Com::Vostrane::UI {

void Touch_Only_UI::Start() {
  auto* input = GetScene().FindFirst<InputSystem::Cross_Input>();
  // A scene without an input script counts as not touch.
  if (!input || !input->isMobile) GetEntity().SetActive(false);
}

}  // namespace Com::Vostrane::UI
