/*
 * Ties a button click to the ad manager and the game manager, both looked up in the scene from
 * Update, which repeats the search while either reference is empty.
 */
#include "game/ads/btn_get_extra_life.h"

#include "game/ads/ad_manager.h"
#include "game/game_flow/game_manager.h"
#include "platform/core/scene.h"

namespace Com::Vostrane::UI {

void BTN_Get_Extra_Life::Update() {
  if (!_Manager || !_Game_Manager) {
    _Manager = GetScene().FindFirst<Manager::Ad_Manager>();
    _Game_Manager = GetScene().FindFirst<Manager::GameManager>();
  }
}

void BTN_Get_Extra_Life::What_To_Do_On_Click() { StartSequence(Show_Ad_Co()); }

Platform::Sequence BTN_Get_Extra_Life::Show_Ad_Co() {
  if (_Manager) _Manager->Show_Reward_AD();
  if (_Game_Manager) _Game_Manager->isExtraLife_Co = true;
  co_return;
}

}  // namespace Com::Vostrane::UI
