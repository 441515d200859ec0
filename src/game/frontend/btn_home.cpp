/*
 * Lifts the pause on a click, then runs the loading sequence for the main menu.
 */
#include "game/frontend/btn_home.h"

#include "game/frontend/load_scene.h"
#include "game/player/setting_key.h"
#include "platform/ui/image.h"

namespace Com::Vostrane::UI {

void BTN_Home::Fields(Platform::FieldVisitor& v) {
  UI_BUTTON_BASE_CLASS::Fields(v);
  v("s_Load_Scene", s_Load_Scene);
  v("TR_Image", TR_Image);
}

void BTN_Home::What_To_Do_On_Click() {
  // A static flag outlives the scene, so it has to be cleared explicitly.
  InputSystem::Setting_Key::isGame_Pause = false;
  if (s_Load_Scene) StartSequence(s_Load_Scene->_LoadSceneCo(TR_Image, "MainMenu"));
}

}  // namespace Com::Vostrane::UI
