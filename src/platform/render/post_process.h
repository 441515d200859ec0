// PostProcess: screen effects drawn over the finished 3D image while this component's entity
// is active ("Post" in the level): a vignette, film grain and colour grading (exposure,
// contrast, saturation, a tint multiplied in). The first live one is used.
// Depends on core.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace Platform {

class PostProcess : public Component {
 public:
  float vignette = 0.35f;     // 0 none .. 1 strong darkening towards the corners
  float grain = 0.05f;        // amplitude of the noise
  float exposure = 1.0f;      // multiplier before grading
  float contrast = 1.1f;
  float saturation = 0.85f;
  Color tint{0.95f, 1.0f, 1.05f, 1.0f};

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Platform
