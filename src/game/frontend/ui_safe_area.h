// UI_Safe_Area: fits its panel into the screen's safe area (what a notch, rounded corners and
// system bars leave free). Read once when created, applied once before the first frame.
#pragma once

#include "platform/core/device.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"

namespace Platform {
class RectTransform;
}

namespace Com::Vostrane::UI {

class UI_Safe_Area : public Platform::Script {
 public:
  Platform::ScreenRect _Safe_Area;
  Platform::Ref<Platform::RectTransform> _This_Rect;
  Platform::Vec2 _Screen_Resulation{};
  Platform::Vec2 _Min_Anchor{};
  Platform::Vec2 _Max_Anchor{};

  void Awake() override;
  void Start() override;
};

}  // namespace Com::Vostrane::UI
