/*
 * Looks up the game manager once at start and runs its give-up sequence on a click.
 */
#include "game/frontend/game_over_btn.h"

#include "game/game_flow/game_manager.h"
#include "platform/core/scene.h"

namespace Com::Vostrane::UI {

void GameOver_BTN::What_To_On_Start() { _Game_Manager = GetScene().FindFirst<Manager::GameManager>(); }

void GameOver_BTN::What_To_Do_On_Click() {
  // Without a manager nothing is started.
  if (_Game_Manager) StartSequence(_Game_Manager->GameOver_For_Give_UP());
}

}  // namespace Com::Vostrane::UI
