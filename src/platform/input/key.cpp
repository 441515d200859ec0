/*
 * Converts keys to and from text: one table indexed by the Key's value serves lookups both ways,
 * and player-facing labels replace some of its names and fall back to it for the others.
 */
#include "platform/input/key.h"

#include <array>

namespace Platform {

namespace {

// Must follow the order of enum Key, entry for entry, since the value is the index. A missing name
// would leave a null pointer at the end, while an extra one fails to compile.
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

// Matching is exact, including case. Index 0 is skipped because "None" gives Key::None anyway.
Key KeyFromName(std::string_view name) {
  for (int i = 1; i < kKeyCount; ++i)
    if (name == kNames[static_cast<size_t>(i)]) return static_cast<Key>(i);
  return Key::None;
}

std::string KeyLabel(Key key) {
  switch (key) {
    case Key::None: return "none";
    case Key::Return: return "Enter";
    case Key::LeftShift: return "Left Shift";
    case Key::RightShift: return "Right Shift";
    case Key::LeftControl: return "Left Control";
    case Key::RightControl: return "Right Control";
    case Key::LeftAlt: return "Left Alt";
    case Key::RightAlt: return "Right Alt";
    case Key::UpArrow: return "Up arrow";
    case Key::DownArrow: return "Down arrow";
    case Key::LeftArrow: return "Left arrow";
    case Key::RightArrow: return "Right arrow";
    case Key::Mouse0: return "Left mouse button";
    case Key::Mouse1: return "Right mouse button";
    case Key::Mouse2: return "Middle mouse button";
    default: break;
  }
  // Digits are labelled by their distance from Alpha0: Alpha5 gives "5".
  if (key >= Key::Alpha0 && key <= Key::Alpha9) return std::to_string(static_cast<int>(key) - static_cast<int>(Key::Alpha0));
  return KeyName(key);
}

const char* KeyName(Key key) {
  int i = static_cast<int>(key);
  // Covers values outside the table, such as Key::Count.
  if (i < 0 || i >= kKeyCount) return "None";
  return kNames[static_cast<size_t>(i)];
}

}  // namespace Platform
