/*
 * Builds an OpenGL context without a window in steps, each of which can fail with its own message
 * in `error`. The display and the context are stored in the object as soon as they exist, so an
 * early return lets the destructor undo just what was set up. Afterwards MakeCurrent and
 * ReleaseCurrent move the context between threads, with no draw or read surface bound.
 */
#include "platform/render/offscreen_context.h"

#include <epoxy/egl.h>

#include <cstdio>

#include "platform/render/gl_driver_pin.h"

namespace Platform {

namespace {

// eglGetError also resets the thread's error, so call this right after the failing call. A code of
// 0x3009 adds " (EGL error 0x3009)".
std::string EglError(const char* what) {
  char buf[64];
  std::snprintf(buf, sizeof buf, " (EGL error 0x%04x)", static_cast<unsigned>(eglGetError()));
  return std::string(what) + buf;
}

}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::Create(std::string& error) {
  EGLDisplay display = EGL_NO_DISPLAY;
  if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
    display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) {
    error = "EGL: no surfaceless display (Mesa's EGL is needed)";
    return nullptr;
  }
  EGLint major = 0, minor = 0;
  if (!eglInitialize(display, &major, &minor)) {
    error = EglError("EGL: cannot initialise the surfaceless display");
    return nullptr;
  }
  // The object owns the display from here on, so the returns below also terminate it.
  std::unique_ptr<OffscreenContext> c(new OffscreenContext());
  c->display_ = display;
  if (!epoxy_has_egl_extension(display, "EGL_KHR_surfaceless_context") ||
      !epoxy_has_egl_extension(display, "EGL_KHR_no_config_context")) {
    error = "EGL: surfaceless contexts are not offered";
    return nullptr;
  }
  // A thread starts out bound to OpenGL ES, and eglCreateContext follows that binding, so desktop
  // OpenGL must be bound first.
  if (!eglBindAPI(EGL_OPENGL_API)) {
    error = EglError("EGL: no desktop OpenGL");
    return nullptr;
  }
  const EGLint attribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                            EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  EGLContext ctx = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attribs);
  if (ctx == EGL_NO_CONTEXT) {
    error = EglError("EGL: cannot create an OpenGL 3.3 core context");
    return nullptr;
  }
  c->context_ = ctx;
  if (!c->MakeCurrent()) {
    error = EglError("EGL: cannot make the context current");
    return nullptr;
  }
  PinGlDriver();
  return c;
}

bool OffscreenContext::MakeCurrent() {
  return eglMakeCurrent(static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE,
                        static_cast<EGLContext>(context_)) == EGL_TRUE;
}

void OffscreenContext::ReleaseCurrent() {
  eglMakeCurrent(static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

OffscreenContext::~OffscreenContext() {
  if (!display_) return;
  EGLDisplay d = static_cast<EGLDisplay>(display_);
  // EGL only marks a context for deletion while it is current, so it is let go before being
  // destroyed.
  eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (context_) eglDestroyContext(d, static_cast<EGLContext>(context_));
  eglTerminate(d);
}

}  // namespace Platform
