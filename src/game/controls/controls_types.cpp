/*
 * Registers the five controls scripts with the type registry, each under its class name without
 * the namespace, which ties that string to the C++ type; Focus_Pause comes from InputSystem, the
 * other four from UI.
 */
#include "game/controls/controls_types.h"

#include "game/controls/control_key_button.h"
#include "game/controls/controls_panel.h"
#include "game/controls/controls_panel_button.h"
#include "game/controls/focus_pause.h"
#include "game/controls/pad_menu_focus.h"
#include "platform/core/type_registry.h"

namespace Com::Vostrane {

void RegisterControlsTypes(Platform::TypeRegistry& registry) {
  registry.RegisterComponent<UI::Controls_Panel>("Controls_Panel");
  registry.RegisterComponent<UI::Control_Key_Button>("Control_Key_Button");
  registry.RegisterComponent<UI::Controls_Panel_Button>("Controls_Panel_Button");
  registry.RegisterComponent<UI::Pad_Menu_Focus>("Pad_Menu_Focus");
  registry.RegisterComponent<InputSystem::Focus_Pause>("Focus_Pause");
}

}  // namespace Com::Vostrane
