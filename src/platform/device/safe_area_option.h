// SafeAreaOption: reads --safe-area "x,y,w,h" (pixels, origin bottom-left) into the Screen's
// safe-area override, to emulate a phone with a notch on a desktop.
// Depends on device/screen.h.
#pragma once

#include <string>

#include "platform/device/screen.h"

namespace Platform {

class SafeAreaOption {
 public:
  // False, leaving `out` alone, unless the text is four numbers with a positive width and
  // height.
  static bool Parse(const std::string& text, ScreenRect& out);
  // Parses and sets the override; empty text clears it. False on bad text.
  static bool Apply(const std::string& text);
};

}  // namespace Platform
