/*
 * Starts the shared effect asset's slide on this button's script.
 */
#include "game/frontend/load_ui.h"

#include "game/shared/ui_effect.h"
#include "platform/ui/rect_transform.h"

namespace Com::Vostrane::UI {

void Load_UI::Fields(Platform::FieldVisitor& v) {
  UI_BUTTON_BASE_CLASS::Fields(v);
  v("Hide_Canvas", Hide_Canvas);
  v("Show_Canvas", Show_Canvas);
}

void Load_UI::What_To_Do_On_Click() {
  // Without the effect asset, a click leaves both panels where they are.
  if (UI_Effect) StartSequence(UI_Effect->_Slide_Canvas_Effect(Hide_Canvas, Show_Canvas));
}

}  // namespace Com::Vostrane::UI
