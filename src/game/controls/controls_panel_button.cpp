/*
 * Turns the _Action text into a click: Open works on the two panels set in its own fields, while
 * Back and Defaults look up the hierarchy for a Controls_Panel, and an unknown text does nothing.
 */
#include "game/controls/controls_panel_button.h"

#include "game/controls/controls_panel.h"
#include "platform/core/entity.h"

namespace Com::Vostrane::UI {

using namespace Platform;

void Controls_Panel_Button::Fields(FieldVisitor& v) {
  UI_BUTTON_BASE_CLASS::Fields(v);
  v("_Action", _Action);
  v("_Settings_Panel", _Settings_Panel);
  v("_Controls_Panel", _Controls_Panel);
}

void Controls_Panel_Button::What_To_Do_On_Click() {
  if (_Action == "Open") {
    if (!_Controls_Panel) return;
    if (_Settings_Panel) _Settings_Panel->SetActive(false);
    _Controls_Panel->SetActive(true);
    return;
  }
  auto* panel = GetEntity().GetComponentInParent<Controls_Panel>();
  if (!panel) return;
  if (_Action == "Back") panel->Back();
  else if (_Action == "Defaults") panel->Defaults();
}

}  // namespace Com::Vostrane::UI
