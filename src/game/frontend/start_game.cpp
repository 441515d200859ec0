#include "game/frontend/start_game.h"

#include "platform/core/world.h"

namespace Com::Vostrane::UI {

void StartGame::Fields(Platform::FieldVisitor& v) {
  UI_BUTTON_BASE_CLASS::Fields(v);
  v("isPractice", isPractice);
  v("isHard", isHard);
}

void StartGame::What_To_Do_On_Click() {
  const char* mode = isPractice ? "Practice" : isHard ? "Hard" : "Easy";
  GetWorld().Settings().SetString("GameMod", mode);
  GetWorld().RequestSceneLoad("01_Level");
}

}  // namespace Com::Vostrane::UI
