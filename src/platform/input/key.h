// Key: the keyboard keys and mouse buttons the input module tracks, with their names as
// written in input scripts and the axes file ("F", "LeftControl", "Space", "Mouse0").
// Depends on nothing but the standard library.
#pragma once

#include <bitset>
#include <string>
#include <string_view>

namespace Platform {

enum class Key : int {
  None = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space, Return, Escape, Tab, Backspace, Delete,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  // Mouse buttons are keys too, so scripts and controller mappings treat them alike.
  Mouse0, Mouse1, Mouse2,
  Count
};

constexpr int kKeyCount = static_cast<int>(Key::Count);
using KeySet = std::bitset<kKeyCount>;

// Key::None for an unknown name.
Key KeyFromName(std::string_view name);
const char* KeyName(Key key);
// How a player reads the key ("Left Control", "Left mouse button", "5").
std::string KeyLabel(Key key);
inline Key MouseButtonKey(int button) {
  return button >= 0 && button <= 2 ? static_cast<Key>(static_cast<int>(Key::Mouse0) + button) : Key::None;
}

}  // namespace Platform
