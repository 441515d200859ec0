// OffscreenContext: an OpenGL 3.3 core context with no window and no display server (EGL on
// Mesa's surfaceless platform), for headless screenshots, GL tests and benchmarks. The
// renderer draws into its own framebuffers, so no surface is needed.
// Depends on nothing public; EGL (through libepoxy) in the source only.
#pragma once

#include <memory>
#include <string>

namespace Platform {

class OffscreenContext {
 public:
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  // Null with `error` set when EGL cannot give one (no Mesa, no surfaceless platform).
  static std::unique_ptr<OffscreenContext> Create(std::string& error);
  bool MakeCurrent();
  // No context current on the calling thread (so another thread may bind this one).
  void ReleaseCurrent();

 private:
  OffscreenContext() = default;
  void* display_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace Platform
