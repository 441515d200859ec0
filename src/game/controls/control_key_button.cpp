/*
 * Ties a row to its control by name: the text in _Control is looked up again on each use, and the
 * index found is the number that both the panel and the bindings take. The label is rewritten
 * every frame from the current binding, so a rebind, a swap or a reset shows without the panel
 * having to notify its rows.
 */
#include "game/controls/control_key_button.h"

#include "game/controls/controls_panel.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/ui/text_label.h"

namespace Com::Vostrane::UI {

using namespace Platform;
using InputSystem::Control_Bindings;

void Control_Key_Button::Fields(FieldVisitor& v) {
  UI_BUTTON_BASE_CLASS::Fields(v);
  v("_Control", _Control);
  v("_Key_Text", _Key_Text);
}

int Control_Key_Button::Index() const {
  for (int i = 0; i < Control_Bindings::Count; ++i)
    if (_Control == Control_Bindings::Of(static_cast<Control_Bindings::Control>(i)).name) return i;
  return -1;
}

void Control_Key_Button::Update() {
  const int i = Index();
  if (i < 0 || !_Key_Text) return;
  const auto c = static_cast<Control_Bindings::Control>(i);
  auto* panel = GetEntity().GetComponentInParent<Controls_Panel>();
  // CapturedControl() is a bare cast of -1 while nothing is awaited, so Capturing() is asked
  // first.
  if (panel && panel->Capturing() && panel->CapturedControl() == c) _Key_Text->SetText("press a key...");
  else _Key_Text->SetText(KeyLabel(Control_Bindings::KeyFor(GetWorld(), c)));
}

void Control_Key_Button::What_To_Do_On_Click() {
  const int i = Index();
  auto* panel = GetEntity().GetComponentInParent<Controls_Panel>();
  if (i >= 0 && panel) panel->BeginCapture(static_cast<Control_Bindings::Control>(i));
}

}  // namespace Com::Vostrane::UI
