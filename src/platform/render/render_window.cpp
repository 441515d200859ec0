/*
 * Brings up SDL, a window and its GL context, and takes them down again in reverse. Open() works
 * in a fixed order: video driver choice, SDL_Init, GL attributes, window, context. It leaves the
 * context current on the calling thread, so another thread can take it with MakeCurrent() only
 * after ReleaseCurrent() here.
 */
#include "platform/render/render_window.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/render/gl_driver_pin.h"

namespace Platform {

std::unique_ptr<RenderWindow> RenderWindow::Open(const std::string& title, int width, int height, std::string& error) {
  // Without a display SDL would fail; its offscreen driver still gives GL through EGL.
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // SDL reads this variable during SDL_Init, so it must be set before that. An empty display
  // variable counts as unset, and a driver already chosen in the environment is left alone.
  if ((!display || !*display) && (!wayland || !*wayland) && !std::getenv("SDL_VIDEODRIVER"))
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
    error = std::string("SDL: ") + SDL_GetError();
    return nullptr;
  }
  // SDL applies these attributes when it creates the window and context; set later, they would not
  // affect this window.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The scene is drawn straight into the window when nothing follows it.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  std::unique_ptr<RenderWindow> w(new RenderWindow());
  // A std::string must not be built from a null pointer, so a missing driver name becomes an empty
  // string.
  w->driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  // No high-DPI drawable: window points and pixels stay the same, as input and the UI assume.
  SDL_Window* win = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
  if (!win) {
    error = std::string("SDL window: ") + SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  w->window_ = win;
  SDL_GLContext ctx = SDL_GL_CreateContext(win);
  if (!ctx) {
    error = std::string("OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;  // the destructor closes the window and SDL
  }
  w->context_ = ctx;
  SDL_GL_MakeCurrent(win, ctx);
  PinGlDriver();
  return w;
}

// Also runs on a half-built window when Open() fails, hence the null checks. The context goes
// before its window, and both before SDL_Quit().
RenderWindow::~RenderWindow() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  SDL_Quit();
}

void RenderWindow::Swap() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

bool RenderWindow::MakeCurrent() {
  return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_)) == 0;
}

void RenderWindow::ReleaseCurrent() { SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), nullptr); }

void RenderWindow::LeaveThread() {
  // Released first because SDL_GL_MakeCurrent records the current context in SDL's thread-local
  // storage; after the cleanup it would allocate that storage anew.
  ReleaseCurrent();
  SDL_TLSCleanup();
}

// The swap interval belongs to the current context, so call this on the thread that holds it.
bool RenderWindow::SetVsync(bool on) { return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0; }

int RenderWindow::DrawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
  return w;
}

int RenderWindow::DrawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
  return h;
}

}  // namespace Platform
