// Crosshair: keeps the crosshair on the screen point the look ray passes through. The ray's
// point is fixed when the level starts, so after a change of screen size the crosshair stays
// where the ray goes rather than in the middle of the new screen.
#pragma once

#include "platform/core/ref.h"
#include "platform/core/script.h"

namespace Platform {
class Canvas;
class RectTransform;
}  // namespace Platform

namespace Com::Vostrane::Player {

class Read_Ray;

class Crosshair : public Platform::Script {
 public:
  Platform::Ref<Read_Ray> s_Ray;

  void Start() override;
  void Update() override;

 private:
  Platform::Ref<Platform::RectTransform> c_Rect;
  Platform::Ref<Platform::Canvas> c_Canvas;
};

}  // namespace Com::Vostrane::Player
