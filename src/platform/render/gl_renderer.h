// GlRenderer: draws a FrameInput with OpenGL 3.3 core into its own output image (so the
// same code serves a window, an offscreen context and screenshots): shadow map, scene at
// the quality level's render scale and multisampling in display colours with the
// post-processing done in its shaders, billboards, guide lines, a blit that resolves and
// scales it up where needed, then the UI on top.
// Needs a current GL context; GL types stay in the source (libepoxy).
#pragma once

#include <memory>
#include <string>

#include "platform/core/bitmap.h"
#include "platform/render/frame_input.h"
#include "platform/render/render_stats.h"

namespace Platform {

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Compiles shaders and makes the fixed resources; false with `error` set.
  bool Initialize(std::string& error);
  void Draw(const FrameInput& frame);
  // Whether Draw() leaves its image in framebuffer 0 (the window) instead of its own.
  void SetWindowTarget(bool toWindow);
  // Waits for the GL after each pass and puts the times in Stats() (slows the frame down).
  void SetPassTiming(bool on);
  // Copies the last output to framebuffer 0 (the window) at the given size; nothing to do
  // when it was drawn there.
  void Present(int windowWidth, int windowHeight);
  // The last output image, rows bottom to top.
  bool ReadOutput(Bitmap& out);
  const RenderStats& Stats() const { return stats_; }
  // Blocks until the GL has finished every command (timing).
  void Finish();
  // Renderer and version strings of the context ("llvmpipe ...").
  std::string Description() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  RenderStats stats_;
};

}  // namespace Platform
