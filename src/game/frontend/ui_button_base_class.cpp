#include "game/frontend/ui_button_base_class.h"

#include "platform/core/entity.h"
#include "platform/ui/rect_transform.h"

namespace Com::Vostrane::UI {

using namespace Platform;

void UI_BUTTON_BASE_CLASS::Fields(FieldVisitor&) {}

void UI_BUTTON_BASE_CLASS::Start() {
  if (auto* rect = GetEntity().GetComponent<RectTransform>()) _Current_Y = rect->GetAnchoredPosition().y;
  What_To_On_Start();
}

void UI_BUTTON_BASE_CLASS::OnPointerClick(const PointerEventData&) {
  Click();
  What_To_Do_On_Click();
}

// The press effect comes from the shared UI effects asset once the front end has it.
void UI_BUTTON_BASE_CLASS::Click() {}

}  // namespace Com::Vostrane::UI
