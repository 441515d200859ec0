// Rain_On_Glass: what the player sees of the rain (water running down the windows, drops
// outside). Everything below this entity stays on in a rainy game and is switched off on a
// quiet night, as the weather drew it when it was created.
#pragma once

#include "platform/core/ref.h"
#include "platform/core/script.h"

namespace Com::Vostrane::Environmet {

class WeatherSetting;

class Rain_On_Glass : public Platform::Script {
 public:
  Platform::Ref<WeatherSetting> s_Weather;

  void Start() override;
};

}  // namespace Com::Vostrane::Environmet
