// RenderStats: what the last frame cost and how it was drawn (benchmarks, the run summary).
#pragma once

namespace Platform {

struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
  int sceneWidth = 0, sceneHeight = 0;
  int samples = 0;
  bool shadows = false;
};

}  // namespace Platform
