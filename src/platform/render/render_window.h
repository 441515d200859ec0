// RenderWindow: the game's SDL window with an OpenGL 3.3 core context (SDL_Init of video,
// game controllers and events happens here). With no X or Wayland display it uses SDL's
// offscreen video driver, so windowed runs and screenshots work on machines without a
// desktop. The input module polls SDL's events; it relies only on this window existing and on
// Screen (kept at the window's drawable size here at start).
// Depends on device (Screen); SDL2 in the source only.
#pragma once

#include <memory>
#include <string>

namespace Platform {

class RenderWindow {
 public:
  ~RenderWindow();
  RenderWindow(const RenderWindow&) = delete;
  RenderWindow& operator=(const RenderWindow&) = delete;

  // Null with `error` set when no window or context can be made.
  static std::unique_ptr<RenderWindow> Open(const std::string& title, int width, int height, std::string& error);

  void Swap();
  // The context current on the calling thread, or on none (it may be current on one at a time).
  bool MakeCurrent();
  void ReleaseCurrent();
  // Releases the context on a thread that is about to end, with what SDL kept for it (a
  // thread SDL did not start has no one else to free that).
  void LeaveThread();
  // Vertical sync on or off; false when the driver refuses.
  bool SetVsync(bool on);
  int DrawableWidth() const;
  int DrawableHeight() const;
  const std::string& VideoDriver() const { return driver_; }

 private:
  RenderWindow() = default;
  void* window_ = nullptr;   // SDL_Window
  void* context_ = nullptr;  // SDL_GLContext
  std::string driver_;
};

}  // namespace Platform
