#include "game/frontend/main_menu_manager.h"

#include "game/frontend/load_scene.h"
#include "game/shared/ui_effect.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_label.h"

namespace Com::Vostrane::UI {

void Main_Menu_Manager::Fields(Platform::FieldVisitor& v) {
  v("UI_Effect", UI_Effect);
  v("_Start_Text", _Start_Text);
  v("s_Load_Next", s_Load_Next);
  v("s_TR_Image", s_TR_Image);
  v("_All_Hide_UI", _All_Hide_UI);
  v("_Start_Show_Ui", _Start_Show_Ui);
}

void Main_Menu_Manager::Start() {
  if (UI_Effect) StartSequence(UI_Effect->_Start_UI(_All_Hide_UI, _Start_Show_Ui));
  if (s_Load_Next) StartSequence(s_Load_Next->_Start_Scene_Fade_Co(s_TR_Image));
}

// One pulse at a time for every user of the shared asset: a new one starts only when the
// last has cleared the flag.
void Main_Menu_Manager::Update() {
  if (!UI_Effect || UI_Effect->isFade) return;
  StartSequence(UI_Effect->_Label_Fade_In_Out_Effect_Co(_Start_Text));
  UI_Effect->isFade = true;
}

}  // namespace Com::Vostrane::UI
