#include "platform/input/key.h"

#include <array>

namespace Platform {

namespace {

constexpr std::array<const char*, kKeyCount> kNames = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
    "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "Space", "Return", "Escape", "Tab", "Backspace", "Delete",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Mouse0", "Mouse1", "Mouse2",
};

}  // namespace

Key KeyFromName(std::string_view name) {
  for (int i = 1; i < kKeyCount; ++i)
    if (name == kNames[static_cast<size_t>(i)]) return static_cast<Key>(i);
  return Key::None;
}

const char* KeyName(Key key) {
  int i = static_cast<int>(key);
  if (i < 0 || i >= kKeyCount) return "None";
  return kNames[static_cast<size_t>(i)];
}

}  // namespace Platform
