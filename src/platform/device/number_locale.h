// NumberLocale: how the device writes numbers for people — the decimal separator of the
// user's numeric locale (LC_ALL, then LC_NUMERIC, then LANG, as the C library reads them) —
// and fixed-point text with a given separator. The process-wide C locale is never changed,
// so files keep their "." whatever the player's language.
// Depends on the standard library and POSIX locales.
#pragma once

#include <string>

namespace Platform {

class NumberLocale {
 public:
  // "." when the locale is unset, "C", or not installed.
  static std::string DecimalSeparator();
  // `v` with exactly `decimals` digits after `separator` ("-0.0166" becomes "-0,0166").
  static std::string FormatFixed(float v, int decimals, const std::string& separator);
};

}  // namespace Platform
