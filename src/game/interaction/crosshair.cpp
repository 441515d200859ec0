/*
 * Looks up the ray reader, its own rectangle and the enclosing canvas once in Start, then on every
 * frame moves the rectangle to the ray's screen point, converted from pixels to canvas units.
 */
#include "game/interaction/crosshair.h"

#include "game/interaction/read_ray.h"
#include "platform/core/device.h"
#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace Com::Vostrane::Player {

void Crosshair::Start() {
  s_Ray = GetScene().FindFirst<Read_Ray>();
  c_Rect = GetEntity().GetComponent<Platform::RectTransform>();
  c_Canvas = GetEntity().GetComponentInParent<Platform::Canvas>();
  // Measured from the screen's bottom-left corner, in canvas units.
  if (c_Rect) {
    c_Rect->SetAnchorMin({0, 0});
    c_Rect->SetAnchorMax({0, 0});
  }
}

void Crosshair::Update() {
  if (!s_Ray || !c_Rect) return;
  const Platform::Device& device = GetWorld().GetDevice();
  const float scale = c_Canvas ? c_Canvas->ScaleFactor(device.ScreenWidth(), device.ScreenHeight()) : 1.0f;
  if (scale <= 0) return;
  // At a scale factor of 2, pixel (960, 540) becomes canvas position (480, 270).
  c_Rect->SetAnchoredPosition(s_Ray->ScreenCenterPoint * (1.0f / scale));
}

}  // namespace Com::Vostrane::Player
