/*
 * Returns addresses compiled in as macros.
 */
#include "game/frontend/store_links.h"

#ifndef HX_MORE_GAMES_URL
// Used only when the build defines no address of its own.
#define HX_MORE_GAMES_URL "https://example.com/store/hx-games"
#endif
#ifndef HX_CONTACT_URL
#define HX_CONTACT_URL "mailto:contact@example.com"
#endif

namespace Com::Vostrane::UI {

std::string Store_Links::More_Games() { return HX_MORE_GAMES_URL; }
std::string Store_Links::Contact() { return HX_CONTACT_URL; }

}  // namespace Com::Vostrane::UI
