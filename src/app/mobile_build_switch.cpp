#include "app/mobile_build_switch.h"

#include "game/player/cross_input.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"

namespace App {

void MobileBuildSwitch::AfterSceneLoad() {
  // Inactive ones too: the level may switch its controls on later.
  for (auto& e : world_.GetScene().Entities())
    for (auto* input : e->GetComponents<Com::Vostrane::InputSystem::Cross_Input>()) input->isMobile = true;
}

}  // namespace App
