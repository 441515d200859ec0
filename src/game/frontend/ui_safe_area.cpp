/*
 * Turns the safe area from pixels into anchors, which are fractions of the screen, and applies
 * them in Start.
 */
#include "game/frontend/ui_safe_area.h"

#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/ui/rect_transform.h"

namespace Com::Vostrane::UI {

using namespace Platform;

void UI_Safe_Area::Awake() {
  const Device& device = GetWorld().GetDevice();
  _Safe_Area = device.SafeArea();
  _Min_Anchor = Vec2{_Safe_Area.x, _Safe_Area.y};
  _Max_Anchor = Vec2{_Safe_Area.x + _Safe_Area.width, _Safe_Area.y + _Safe_Area.height};
  const float w = static_cast<float>(device.ScreenWidth());
  const float h = static_cast<float>(device.ScreenHeight());
  // On a screen 1000 wide, an area at x 50 with width 900 gives anchors 0.05 and 0.95.
  _Min_Anchor = Vec2{_Min_Anchor.x / w, _Min_Anchor.y / h};
  _Max_Anchor = Vec2{_Max_Anchor.x / w, _Max_Anchor.y / h};
  _This_Rect = GetEntity().GetComponent<RectTransform>();
}

void UI_Safe_Area::Start() {
  // A panel without a rect transform is left alone.
  if (!_This_Rect) return;
  _This_Rect->SetAnchorMin(_Min_Anchor);
  _This_Rect->SetAnchorMax(_Max_Anchor);
}

}  // namespace Com::Vostrane::UI
