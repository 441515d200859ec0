// Cabinet_Controller: a drawer or sliding cabinet part driven by its request flag isOpen; it
// slides between where the level placed it and its open position, with a sound per move.
#pragma once

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"

namespace Platform {
class AudioSource;
}

namespace Com::Vostrane::Environmet {

class Cabinet_Controller : public Platform::Script {
 public:
  bool isOpen = false;
  bool isOpenDone = false;
  Platform::Vec3 Close_Value;
  float _Timer = 0.2f;
  Platform::Vec3 _Open_Value;
  Platform::Ref<Platform::AudioSource> c_Audio_Source;

  void Fields(Platform::FieldVisitor& v) override;
  void Awake() override;
  void Update() override;

 private:
  void PlayAudio();
};

}  // namespace Com::Vostrane::Environmet
