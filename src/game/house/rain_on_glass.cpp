#include "game/house/rain_on_glass.h"

#include "game/house/weather_setting.h"
#include "platform/core/entity.h"
#include "platform/core/scene.h"

namespace Com::Vostrane::Environmet {

void Rain_On_Glass::Start() {
  // The weather draws when it is created, so by any script's first frame the night is known.
  if (!s_Weather) s_Weather = GetScene().FindFirst<WeatherSetting>();
  bool rain = s_Weather && s_Weather->isRain;
  for (Platform::Entity* child : GetEntity().GetTransform().Children()) child->SetActive(rain);
}

}  // namespace Com::Vostrane::Environmet
