// WeatherSetting: the night of this game, drawn once when the level starts: a quiet night, or
// rain with thunder at random intervals. A thunder is a flicker of the full-screen flash image
// and, timed on its own, a thunder clip a few seconds later.
#pragma once

#include <vector>

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"
#include "platform/core/sequence.h"

namespace Platform {
class AudioSource;
class Image;
}  // namespace Platform

namespace Com::Vostrane::Environmet {

class WeatherSetting : public Platform::Script {
 public:
  // 0 quiet night, 1 rain.
  int _Weather_Number = 0;
  Platform::Ref<Platform::AudioSource> _Audio_Player;
  Platform::Ref<Platform::AudioSource> _Thunder_Sound_Play;
  bool isRain = true;
  // A thunder was triggered this frame and its sound is still to be scheduled.
  bool isThunder = false;
  Platform::AudioClipName _Rain_Ambient_Sound_Effect;
  std::vector<Platform::AudioClipName> _Thundar_Sound_Effect;
  // Seconds left until the next thunder.
  float _Thundar_Timer = 0;
  // Shortest (x) and longest (y) seconds between thunders.
  Platform::Vec2 _Set_Thander_Timer;
  Platform::Ref<Platform::Image> _Thunder_Effect_Image;
  Platform::AudioClipName _Night_Ambient_Sound_Effect;

  void Fields(Platform::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void TriggerThunder();
  float _Get_Random_Number();
  Platform::Sequence Do_Thunder_Light();
  Platform::Sequence _Thunder_Sound();

  bool _Warned_No_Clip = false;
};

}  // namespace Com::Vostrane::Environmet
