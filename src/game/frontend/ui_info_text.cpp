/*
 * Each new instance replaces the shared link with its own label.
 */
#include "game/frontend/ui_info_text.h"

#include "platform/core/entity.h"
#include "platform/ui/text_label.h"

namespace Com::Vostrane::UI {

void UI_INFO_TEXT::Awake() { c_Text = GetEntity().GetComponent<Platform::TextLabel>(); }

}  // namespace Com::Vostrane::UI
