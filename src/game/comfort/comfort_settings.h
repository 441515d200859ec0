// Comfort_Settings: the pause panel's look, sound and caption rows. Each value lives in the
// settings store beside "MouseSensitivity" ("InvertLook", "FieldOfView", "MasterVolume",
// "EffectsVolume", "AmbienceVolume", "Brightness", "Captions", "CaptionSize"), is read when
// the level starts, written when the player changes its control, and applied every frame:
// the look delta's sign, the main camera's field of view, the mixer's master and bus volumes,
// the display gamma and the captions. A stored value of the wrong kind or out of its range is
// dropped with a warning and the default used. Nothing stored changes nothing: the camera
// keeps the field of view the level gave it.
#pragma once

#include <string>

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"

namespace Platform {
class Camera;
class Dropdown;
class Slider;
class TextLabel;
}  // namespace Platform
namespace Com::Vostrane::InputSystem {
class Cross_Input;
}

namespace Com::Vostrane::Comfort {

class Sound_Captions;

class Comfort_Settings : public Platform::Script {
 public:
  // What each setting is, its store key, default and range.
  enum Setting { InvertLook, FieldOfView, MasterVolume, EffectsVolume, AmbienceVolume, Brightness, Captions, CaptionSize, kCount };
  struct Entry {
    const char* key;
    float defaultValue;
    float minValue;
    float maxValue;
    bool isSwitch;  // stored as the whole number 0 or 1
  };
  static const Entry& EntryOf(Setting s);

  Platform::Ref<Platform::Dropdown> c_Invert_Look;
  Platform::Ref<Platform::Slider> c_Field_Of_View;
  Platform::Ref<Platform::Slider> c_Master_Volume;
  Platform::Ref<Platform::Slider> c_Effects_Volume;
  Platform::Ref<Platform::Slider> c_Ambience_Volume;
  Platform::Ref<Platform::Slider> c_Brightness;
  Platform::Ref<Platform::Dropdown> c_Captions;
  Platform::Ref<Platform::Slider> c_Caption_Size;
  // The number beside each slider, in the slider's order above.
  Platform::Ref<Platform::TextLabel> t_Field_Of_View;
  Platform::Ref<Platform::TextLabel> t_Master_Volume;
  Platform::Ref<Platform::TextLabel> t_Effects_Volume;
  Platform::Ref<Platform::TextLabel> t_Ambience_Volume;
  Platform::Ref<Platform::TextLabel> t_Brightness;
  Platform::Ref<Platform::TextLabel> t_Caption_Size;
  Platform::Ref<Sound_Captions> s_Captions;
  Platform::Ref<InputSystem::Cross_Input> s_Input;

  void Fields(Platform::FieldVisitor& v) override;
  void Awake() override;
  void Update() override;

  // The value in force; FieldOfView is 0 while nothing is stored (the camera's own is used).
  float Value(Setting s) const { return values_[s]; }

 private:
  float ReadStored(Setting s);
  void Store(Setting s, float v);
  void ShowValues();
  void TakeControls();
  void Apply();
  float ControlValue(Setting s, bool& present) const;
  void SetControl(Setting s, float v);
  void SetValueText(Setting s);
  Platform::Camera* MainCamera();

  float values_[kCount] = {};
  float shown_[kCount] = {};
  float cameraFov_ = 0;
  Platform::Ref<Platform::Camera> camera_;
};

}  // namespace Com::Vostrane::Comfort
