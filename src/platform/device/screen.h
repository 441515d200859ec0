// Screen: the size of the window (or the emulated phone) in pixels and its safe area, shared by
// the renderer, the UI and input. Positions have their origin at the bottom-left corner.
#pragma once

#include "platform/core/math.h"

namespace Platform {

struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScreenRect&) const = default;
};

class Screen {
 public:
  static int Width() { return width_; }
  static int Height() { return height_; }
  static void SetSize(int w, int h) {
    width_ = w;
    height_ = h;
  }
  // The safe area; the whole screen unless overridden (--safe-area) or the OS reports one.
  static ScreenRect SafeArea() {
    if (safeOverride_) return safe_;
    return ScreenRect{0, 0, static_cast<float>(width_), static_cast<float>(height_)};
  }
  static void SetSafeAreaOverride(ScreenRect r) {
    safe_ = r;
    safeOverride_ = true;
  }
  static void ClearSafeAreaOverride() { safeOverride_ = false; }

 private:
  static inline int width_ = 1280;
  static inline int height_ = 720;
  static inline ScreenRect safe_{};
  static inline bool safeOverride_ = false;
};

}  // namespace Platform
