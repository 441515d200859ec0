// lever_On_Off: the lever mount on the wall. The player fits the missing handle into it and
// pulls it: sparks, a clunk, a shaking view, and the hidden door slides open over 8 seconds.
#pragma once

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"

namespace Platform {
class Entity;
class ParticleSystem;
}  // namespace Platform

namespace Com::Vostrane::Player {

class lever_On_Off : public Platform::Script {
 public:
  // The handle has been fitted (set by the interaction controller).
  bool islever = false;
  bool isOn = false;
  Platform::Ref<Platform::Entity> _Leaber_Object;
  Platform::Ref<Platform::Entity> _Hidden_Door;
  // The handle's local rotation when pulled, Euler degrees.
  Platform::Vec3 _Switch_On_Value;
  // The hidden door's open local position.
  Platform::Vec3 _Open_Hidden_Door;
  Platform::Ref<Platform::ParticleSystem> _Spark;
  Platform::Ref<Platform::ParticleSystem> _Spark_2;
  Platform::AudioClipName _Switch_On_Sound_Effect;
  Platform::AudioClipName _Hidden_Door_Open_Sound_Effect;

  void Fields(Platform::FieldVisitor& v) override;
  void Start() override;
  void Update() override;

  // Pull the lever; the interaction controller calls it only while fitted and not yet pulled.
  void _Switch_On();
  bool _Read_Switch_Value() const { return isOn; }
};

}  // namespace Com::Vostrane::Player
