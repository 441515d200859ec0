/*
 * Turns option text into a rectangle and hands it to the Device only after the whole text has
 * passed.
 */
#include "platform/device/safe_area_option.h"

#include <cmath>
#include <cstdio>

namespace Platform {

bool SafeAreaOption::Parse(const std::string& text, ScreenRect& out) {
  float x = 0, y = 0, w = 0, h = 0;
  int used = 0;
  // %n stores how many characters were read and is not counted in the result, so the length check
  // below refuses "0,0,100,200px" while trailing blanks pass.
  if (std::sscanf(text.c_str(), " %f , %f , %f , %f %n", &x, &y, &w, &h, &used) != 4) return false;
  if (static_cast<size_t>(used) != text.size()) return false;
  // %f also reads "nan", which would slip through the comparisons below, as they are all false for
  // it.
  for (float v : {x, y, w, h})
    if (!std::isfinite(v)) return false;
  if (w <= 0 || h <= 0 || x < 0 || y < 0) return false;
  out = ScreenRect{x, y, w, h};
  return true;
}

bool SafeAreaOption::Apply(Device& device, const std::string& text) {
  if (text.empty()) {
    device.ClearSafeAreaOverride();
    return true;
  }
  ScreenRect r;
  if (!Parse(text, r)) return false;
  device.SetSafeAreaOverride(r);
  return true;
}

}  // namespace Platform
