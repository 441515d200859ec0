#include "game/house/weather_setting.h"

#include "platform/animation/tween.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/image.h"

namespace Com::Vostrane::Environmet {

namespace {
constexpr int kWeatherKinds = 2;  // quiet night, rain
constexpr float kFlashDelayMin = 1, kFlashDelayMax = 3;
constexpr float kSoundDelayMin = 2, kSoundDelayMax = 6;
constexpr float kFlickerMin = 0.01f, kFlickerMax = 0.2f;
// Bright, dim, bright again, dim: one lightning stroke with its return strokes.
constexpr float kFlickerAlphas[] = {0.8f, 0.2f, 0.5f, 0.2f};
}  // namespace

void WeatherSetting::Fields(Platform::FieldVisitor& v) {
  // The draw and the flags are replaced when the script is created; listed so dumps show them.
  v("_Weather_Number", _Weather_Number);
  v("_Audio_Player", _Audio_Player);
  v("_Thunder_Sound_Play", _Thunder_Sound_Play);
  v("isRain", isRain);
  v("isThunder", isThunder);
  v("_Rain_Ambient_Sound_Effect", _Rain_Ambient_Sound_Effect);
  v("_Thundar_Sound_Effect", _Thundar_Sound_Effect);
  v("_Thundar_Timer", _Thundar_Timer);
  v("_Set_Thander_Timer", _Set_Thander_Timer);
  v("_Thunder_Effect_Image", _Thunder_Effect_Image);
  v("_Night_Ambient_Sound_Effect", _Night_Ambient_Sound_Effect);
}

void WeatherSetting::Awake() {
  _Weather_Number = GetWorld().GetRandom().Range(0, kWeatherKinds);
  isRain = _Weather_Number != 0;
}

void WeatherSetting::Start() {
  if (!_Audio_Player) return;
  _Audio_Player->SetClip(isRain ? _Rain_Ambient_Sound_Effect : _Night_Ambient_Sound_Effect);
  _Audio_Player->Play();
  _Audio_Player->SetLoop(true);
}

void WeatherSetting::Update() {
  if (isRain) {
    if (_Thundar_Timer <= 0) TriggerThunder();
    else _Thundar_Timer -= GetWorld().GetTime().DeltaTime();
  }
  if (isThunder) {
    StartSequence(_Thunder_Sound());
    isThunder = false;
  }
}

void WeatherSetting::TriggerThunder() {
  Platform::Random& random = GetWorld().GetRandom();
  // The level must provide a thunder clip; without one the flash still flickers, silently.
  if (_Thundar_Sound_Effect.empty()) {
    if (!_Warned_No_Clip)
      Platform::Log::Error("WeatherSetting on \"" + GetEntity().Name() + "\": _Thundar_Sound_Effect holds no thunder clip");
    _Warned_No_Clip = true;
  } else if (_Thunder_Sound_Play) {
    int index = random.Range(0, static_cast<int>(_Thundar_Sound_Effect.size()));
    _Thunder_Sound_Play->SetClip(_Thundar_Sound_Effect[index]);
  }
  StartSequence(Do_Thunder_Light());
  isThunder = true;
  _Thundar_Timer = random.Range(_Set_Thander_Timer.x, _Set_Thander_Timer.y);
}

float WeatherSetting::_Get_Random_Number() { return GetWorld().GetRandom().Range(kFlickerMin, kFlickerMax); }

Platform::Sequence WeatherSetting::Do_Thunder_Light() {
  co_await Platform::Wait(GetWorld().GetRandom().Range(kFlashDelayMin, kFlashDelayMax));
  for (float alpha : kFlickerAlphas) {
    float d = _Get_Random_Number();
    if (_Thunder_Effect_Image) Platform::Tween::Fade(_Thunder_Effect_Image.Get(), alpha, d);
    co_await Platform::Wait(d);
  }
  float d = _Get_Random_Number();
  if (_Thunder_Effect_Image) Platform::Tween::Fade(_Thunder_Effect_Image.Get(), 0, d);
}

Platform::Sequence WeatherSetting::_Thunder_Sound() {
  co_await Platform::Wait(GetWorld().GetRandom().Range(kSoundDelayMin, kSoundDelayMax));
  // The clip it holds now: a later thunder may have chosen another meanwhile.
  if (_Thunder_Sound_Play) _Thunder_Sound_Play->Play();
}

}  // namespace Com::Vostrane::Environmet
