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
};

}  // namespace Platform
