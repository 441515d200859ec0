#include "game/shared/ui_button_base_class.h"

#include "game/shared/ui_effect.h"
#include "platform/core/entity.h"
#include "platform/ui/rect_transform.h"

namespace Com::Vostrane::UI {

using namespace Platform;

void UI_BUTTON_BASE_CLASS::Fields(FieldVisitor& v) { v("UI_Effect", UI_Effect); }

void UI_BUTTON_BASE_CLASS::Start() {
  if (auto* rect = GetEntity().GetComponent<RectTransform>()) _Current_Y = rect->GetAnchoredPosition().y;
  What_To_On_Start();
}

void UI_BUTTON_BASE_CLASS::OnPointerClick(const PointerEventData&) {
  Click();
  What_To_Do_On_Click();
}

// The effect's first step runs here, so the click sound starts before the click action.
void UI_BUTTON_BASE_CLASS::Click() {
  if (UI_Effect) StartSequence(UI_Effect->_Click_Y_Effect_Co(Ref<Entity>(&GetEntity()), _Current_Y));
}

}  // namespace Com::Vostrane::UI
