// RenderStats: what the last frame cost and how it was drawn (benchmarks, the run summary).
#pragma once

namespace Platform {

struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
  int sceneWidth = 0, sceneHeight = 0;
  int samples = 0;  // as granted by the driver (may be more than asked)
  bool shadows = false;
  int shadowMapSize = 0;
  int shadowCasters = 0;   // drawn into the shadow maps this frame
  int shadowRedraws = 0;   // times the still casters' map was drawn since the start
  int shadowPatchTexels = 0;  // the copy kept of what the moving casters cover in the map
  int lightsShaded = 0;    // lights summed over the draws
  int unlitByShadowLight = 0;  // draws the shadow light reaches whose box its still casters hide
  bool sceneHiddenByUi = false;  // an opaque UI rectangle covered it all: no 3D passes
  bool composite = false;  // a blit copied the scene up (resolve or scale) after it was drawn
  // A software rasterizer: multisampling off and shadow maps held to 1024, since both would
  // live in the process's own memory.
  bool softwareLimits = false;
  // Milliseconds per pass, measured only while pass timing is on (it waits for each pass).
  double shadowMs = 0, sceneMs = 0, compositeMs = 0, uiMs = 0;
};

}  // namespace Platform
