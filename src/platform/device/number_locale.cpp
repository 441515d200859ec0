#include "platform/device/number_locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdio>

namespace Platform {

std::string NumberLocale::DecimalSeparator() {
  // A private locale object: reading the environment's choice without switching the process.
  locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return ".";
  const char* radix = nl_langinfo_l(RADIXCHAR, loc);
  std::string sep = (radix && *radix) ? radix : ".";
  freelocale(loc);
  return sep;
}

std::string NumberLocale::FormatFixed(float v, int decimals, const std::string& separator) {
  if (decimals < 0) decimals = 0;
  char buf[64];
  // The C locale of this process is never switched, so printf's point is always ".".
  std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
  std::string out = buf;
  if (separator != ".")
    if (size_t dot = out.find('.'); dot != std::string::npos) out.replace(dot, 1, separator);
  return out;
}

}  // namespace Platform
