// FrameInput: one frame's scene as the GL renderer needs it, gathered by RenderSystem from
// the live components. Plain data with storage kept between frames.
// Depends on core, ui (draw list), animation (particle billboards), core device (quality levels).
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/bitmap.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/mesh_data.h"
#include "platform/animation/particle_system.h"
#include "platform/core/device.h"
#include "platform/render/guide_drawer.h"
#include "platform/render/light.h"
#include "platform/render/render_settings.h"
#include "platform/ui/ui_draw_list.h"

namespace Platform {

// A part of the main camera's view, in normalized device coordinates (-1..1 both ways).
struct ViewRect {
  float x0 = -1, y0 = -1, x1 = 1, y1 = 1;
  static ViewRect None() { return {1, 1, -1, -1}; }
  bool Whole() const { return x0 <= -1 && y0 <= -1 && x1 >= 1 && y1 >= 1; }
  bool Empty() const { return x0 >= x1 || y0 >= y1; }
  void Grow(const ViewRect& o) {
    if (o.Empty()) return;
    if (Empty()) {
      *this = o;
      return;
    }
    x0 = std::min(x0, o.x0), y0 = std::min(y0, o.y0), x1 = std::max(x1, o.x1), y1 = std::max(y1, o.y1);
  }
  void Cut(const ViewRect& o) {
    x0 = std::max(x0, o.x0), y0 = std::max(y0, o.y0), x1 = std::min(x1, o.x1), y1 = std::min(y1, o.y1);
  }
};

struct DrawItem {
  const MeshData* mesh = nullptr;
  Mat4 model;
  Color color;
  Color emission;
  // A generated texture by name (TextureLibrary); null, empty or unknown draw white.
  const std::string* texture = nullptr;
  Vec2 tiling{1, 1};
  float specular = 0;
  float smoothness = 0;
  bool castShadows = true;
  int layer = 0;
  const void* source = nullptr;  // the same between frames for the same object (or null)
  bool roomHidden = false;       // in rooms the main camera cannot see: shadow pass only
  // Where the main camera can see it at all: through the doorways into the rooms it is in.
  ViewRect seenThrough;
};

struct LightItem {
  LightType type = LightType::Point;
  Vec3 position;
  Vec3 direction{0, 0, 1};
  Color color;  // premultiplied by intensity
  float range = 10;
  float cosOuter = 0, cosInner = 0;
  bool shadows = false;
  float sortKey = 0;
};

struct CameraItem {
  Mat4 view;
  Mat4 projection;
  Vec3 position;
  Vec3 forward{0, 0, 1};
  Vec3 right{1, 0, 0};
  Vec3 up{0, 1, 0};
  Color clearColor{0, 0, 0, 0};  // alpha 0: the scene's sky colour
  bool clearDepthOnly = false;
  LayerMask cullingMask = LayerMask::All();
  float nearClip = 0.1f, farClip = 100;
  float depth = 0;
  bool main = false;
};

struct PostItem {
  bool enabled = false;
  float vignette = 0, grain = 0, exposure = 1, contrast = 1, saturation = 1;
  Color tint = Color::White();
};

struct FrameInput {
  int width = 1280, height = 720;
  float time = 0;
  QualityLevel quality;
  RenderSettings settings;
  std::vector<CameraItem> cameras;  // in drawing order
  std::vector<DrawItem> draws;
  std::vector<LightItem> lights;    // directional first, then nearest to the main camera
  std::vector<ParticleBillboard> billboards;
  const std::vector<GuideLine>* guides = nullptr;
  PostItem post;
  // Display brightness: the picture's gamma curve is raised to 1 / gamma (1 leaves it alone).
  float gamma = 1;
  const UiDrawList* ui = nullptr;
  const UiTextureSource* uiTextures = nullptr;
  // The main camera sees nothing past the rooms (set by room culling): no sky to draw.
  bool skyHidden = false;

  void Clear() {
    cameras.clear();
    draws.clear();
    lights.clear();
    billboards.clear();
    guides = nullptr;
    post = PostItem{};
    gamma = 1;
    ui = nullptr;
    uiTextures = nullptr;
    skyHidden = false;
  }
};

}  // namespace Platform
