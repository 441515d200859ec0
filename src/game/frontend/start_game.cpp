/*
 * Saves the mode on a click, then starts the fade to the level.
 */
#include "game/frontend/start_game.h"

#include "game/frontend/load_scene.h"
#include "platform/core/world.h"
#include "platform/ui/image.h"

namespace Com::Vostrane::UI {

void StartGame::Fields(Platform::FieldVisitor& v) {
  UI_BUTTON_BASE_CLASS::Fields(v);
  v("s_Load_Scene", s_Load_Scene);
  v("s_TR_Image", s_TR_Image);
  v("isPractice", isPractice);
  v("isHard", isHard);
}

void StartGame::What_To_Do_On_Click() {
  // Stored before the load is started, because the level's manager reads it in its Awake.
  GetWorld().Settings().SetString("GameMod", ModeText(isPractice, isHard));
  if (s_Load_Scene) StartSequence(s_Load_Scene->_LoadSceneCo(s_TR_Image, "01_Level"));
}

}  // namespace Com::Vostrane::UI
