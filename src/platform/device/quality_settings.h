// QualitySettings: the graphics quality levels, lowest first, and the one in use. Each level
// sets the render scale, whether lights cast shadows (and the shadow map size) and the
// multisample count together; the renderer reads Current() every frame. Changing level with
// `applyExpensive` false defers the changes that need new render targets (anti-aliasing)
// until the next call with true.
// Depends on the standard library only.
#pragma once

#include <string>
#include <vector>

namespace Platform {

struct QualityLevel {
  std::string name;
  float renderScale = 1.0f;  // fraction of the window's pixels the 3D image is drawn at
  bool shadows = false;
  int shadowMapSize = 0;
  int antiAliasing = 0;      // multisample count, 0 = off
};

class QualitySettings {
 public:
  static const std::vector<QualityLevel>& Levels();
  static std::vector<std::string> Names();
  static int CurrentLevel() { return current_; }
  // Clamped to the levels that exist.
  static void SetLevel(int index, bool applyExpensive = true);
  // The level whose settings are in effect now (anti-aliasing may lag behind CurrentLevel()).
  static QualityLevel Current();

 private:
  static inline int current_ = 3;
  static inline int appliedAntiAliasing_ = -1;  // -1: same as the current level
};

}  // namespace Platform
