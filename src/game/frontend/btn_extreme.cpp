/*
 * Records the hard mode on a click, then runs the loading sequence for the chosen scene.
 */
#include "game/frontend/btn_extreme.h"

#include "game/frontend/load_scene.h"
#include "platform/core/world.h"
#include "platform/ui/image.h"

namespace Com::Vostrane::UI {

void BTN_Extreme::Fields(Platform::FieldVisitor& v) {
  UI_BUTTON_BASE_CLASS::Fields(v);
  v("s_Load_Scene", s_Load_Scene);
  v("s_TR_Image", s_TR_Image);
  v("Scene_Name", Scene_Name);
}

void BTN_Extreme::What_To_Do_On_Click() {
  // Stored before loading starts, so the new scene can already read it.
  GetWorld().Settings().SetString("GameMod", "Hard");
  if (s_Load_Scene) StartSequence(s_Load_Scene->_LoadSceneCo(s_TR_Image, Scene_Name));
}

}  // namespace Com::Vostrane::UI
