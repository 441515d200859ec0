/*
 * Opens an address on the device when clicked.
 */
#include "game/frontend/contact_btn.h"

#include "game/frontend/store_links.h"
#include "platform/device/url_opener.h"

namespace Com::Vostrane::UI {

void Contact_BTN::Fields(Platform::FieldVisitor& v) {
  UI_BUTTON_BASE_CLASS::Fields(v);
  // Left empty, this picks the build's address at click time.
  v("URL", URL);
}

void Contact_BTN::What_To_Do_On_Click() { Platform::Url::Open(URL.empty() ? Store_Links::Contact() : URL); }

}  // namespace Com::Vostrane::UI
