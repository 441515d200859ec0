// SafeAreaOption: reads --safe-area "x,y,w,h" (pixels, origin bottom-left) into the Device's
// safe-area override, to emulate a phone with a notch on a desktop.
// Depends on core (Device).
#pragma once

#include <string>

#include "platform/core/device.h"

namespace Platform {

class SafeAreaOption {
 public:
  // False, leaving `out` alone, unless the text is four numbers with a positive width and
  // height.
  static bool Parse(const std::string& text, ScreenRect& out);
  // Parses and sets the override; empty text clears it. False on bad text.
  static bool Apply(Device& device, const std::string& text);
};

}  // namespace Platform
