/*
 * Opens a build-wide address that can't be set per button.
 */
#include "game/frontend/more_game.h"

#include "game/frontend/store_links.h"
#include "platform/device/url_opener.h"

namespace Com::Vostrane::UI {

void MoreGame::What_To_Do_On_Click() { Platform::Url::Open(Store_Links::More_Games()); }

}  // namespace Com::Vostrane::UI
