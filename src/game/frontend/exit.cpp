/*
 * A click asks the platform to quit this button's world.
 */
#include "game/frontend/exit.h"

#include "platform/core/world.h"
#include "platform/device/application.h"

namespace Com::Vostrane::UI {

void Exit::What_To_Do_On_Click() { Platform::Application::Quit(GetWorld()); }

}  // namespace Com::Vostrane::UI
