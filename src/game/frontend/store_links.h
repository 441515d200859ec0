// Store_Links: the addresses fixed in the build (CMake cache variables HX_MORE_GAMES_URL and
// HX_CONTACT_URL).
#pragma once

#include <string>

namespace Com::Vostrane::UI {

class Store_Links {
 public:
  static std::string More_Games();
  static std::string Contact();
};

}  // namespace Com::Vostrane::UI
