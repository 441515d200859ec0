/*
 * Ties the front end's types to the text names the registry knows them by. Data assets and
 * components go through separate calls: UI_Effect and Load_Scene are assets shared by several
 * scripts, while the others are scripts that sit on entities. The templates are instantiated here,
 * which is why each type's header is included above.
 */
#include "game/frontend/frontend_types.h"

#include "game/frontend/btn_extreme.h"
#include "game/frontend/btn_home.h"
#include "game/frontend/button_press_look.h"
#include "game/frontend/check_internet.h"
#include "game/frontend/contact_btn.h"
#include "game/frontend/exit.h"
#include "game/frontend/game_over_btn.h"
#include "game/frontend/internet_check_animation.h"
#include "game/frontend/load_scene.h"
#include "game/frontend/load_ui.h"
#include "game/frontend/main_menu_manager.h"
#include "game/frontend/more_game.h"
#include "game/frontend/start_game.h"
#include "game/frontend/start_scene.h"
#include "game/frontend/key_back.h"
#include "game/frontend/touch_only_ui.h"
#include "game/frontend/ui_info_text.h"
#include "game/frontend/ui_safe_area.h"
#include "game/shared/ui_effect.h"
#include "platform/core/type_registry.h"

namespace Com::Vostrane {

void RegisterFrontendTypes(Platform::TypeRegistry& registry) {
  // The name is a plain string that the compiler doesn't check against the class. Renaming a class
  // leaves its registered name as it was, and a mistyped name still builds.
  registry.RegisterAsset<UI::UI_Effect>("UI_Effect");
  registry.RegisterAsset<UI::Load_Scene>("Load_Scene");
  // A script in this list is registered under its class name without the namespace, odd capitals
  // included, as with GameOver_BTN and UI_INFO_TEXT.
  registry.RegisterComponent<UI::Start_Scene>("Start_Scene");
  registry.RegisterComponent<UI::Main_Menu_Manager>("Main_Menu_Manager");
  registry.RegisterComponent<UI::StartGame>("StartGame");
  registry.RegisterComponent<UI::BTN_Extreme>("BTN_Extreme");
  registry.RegisterComponent<UI::BTN_Home>("BTN_Home");
  registry.RegisterComponent<UI::GameOver_BTN>("GameOver_BTN");
  registry.RegisterComponent<UI::Contact_BTN>("Contact_BTN");
  registry.RegisterComponent<UI::Exit>("Exit");
  registry.RegisterComponent<UI::MoreGame>("MoreGame");
  registry.RegisterComponent<UI::Load_UI>("Load_UI");
  registry.RegisterComponent<UI::UI_Safe_Area>("UI_Safe_Area");
  registry.RegisterComponent<UI::UI_INFO_TEXT>("UI_INFO_TEXT");
  registry.RegisterComponent<UI::Check_Internet>("Check_Internet");
  registry.RegisterComponent<UI::Internet_Check_Animation>("Internet_Check_Animation");
  registry.RegisterComponent<UI::Touch_Only_UI>("Touch_Only_UI");
  registry.RegisterComponent<UI::Key_Back>("Key_Back");
  registry.RegisterComponent<UI::Button_Press_Look>("Button_Press_Look");
}

}  // namespace Com::Vostrane
