/*
 * Keeps the lever's handle hidden until it is fitted, then turns one call into sparks, sounds, a
 * camera shake and two movements. Start hides the handle and Update shows it once islever is true.
 * _Switch_On starts all effects together and returns while the tweens are still running, so isOn
 * means that the lever was pulled, not that the door has finished opening.
 */
#include "game/escape/lever_on_off.h"

#include "platform/animation/particle_system.h"
#include "platform/animation/tween.h"
#include "platform/audio/audio_source.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"

namespace Com::Vostrane::Player {

namespace {
// About three frames at 60 frames per second.
constexpr float kShakeSeconds = 0.05f;
constexpr float kShakeStrength = 0.1f;
constexpr int kShakeVibrato = 10;
constexpr float kShakeRandomness = 90;
// A heavy door on old runners: slow on purpose.
constexpr float kHiddenDoorSeconds = 8.0f;
constexpr float kHandleSeconds = 0.3f;
}  // namespace

void lever_On_Off::Fields(Platform::FieldVisitor& v) {
  v("islever", islever);
  v("isOn", isOn);
  v("_Leaber_Object", _Leaber_Object);
  v("_Hidden_Door", _Hidden_Door);
  v("_Switch_On_Value", _Switch_On_Value);
  v("_Open_Hidden_Door", _Open_Hidden_Door);
  v("_Spark", _Spark);
  v("_Spark_2", _Spark_2);
  v("_Switch_On_Sound_Effect", _Switch_On_Sound_Effect);
  v("_Hidden_Door_Open_Sound_Effect", _Hidden_Door_Open_Sound_Effect);
}

void lever_On_Off::Start() {
  if (_Leaber_Object) _Leaber_Object->SetActive(false);
}

void lever_On_Off::Update() {
  // islever is set from outside, so it is polled; the ActiveSelf test limits SetActive to the
  // frame where the handle is still hidden.
  if (islever && _Leaber_Object && !_Leaber_Object->ActiveSelf()) _Leaber_Object->SetActive(true);
}

// isOn is not tested here, so a second call would replay the effects; the caller has to ask
// _Read_Switch_Value first.
void lever_On_Off::_Switch_On() {
  Platform::World& world = GetWorld();
  if (_Spark) _Spark->Play();
  if (_Spark_2) _Spark_2->Play();
  if (_Switch_On_Sound_Effect.Valid())
    Platform::AudioSource::PlayClipAtPoint(world, _Switch_On_Sound_Effect, GetTransform().Position());
  // Played at the door rather than the lever, hence the extra test for the door.
  if (_Hidden_Door_Open_Sound_Effect.Valid() && _Hidden_Door)
    Platform::AudioSource::PlayClipAtPoint(world, _Hidden_Door_Open_Sound_Effect, _Hidden_Door->GetTransform().Position());
  if (Platform::Camera* cam = Platform::Camera::Main(world))
    Platform::Tween::ShakePosition(&cam->GetEntity(), kShakeSeconds, kShakeStrength, kShakeVibrato, kShakeRandomness,
                                   false, true);
  if (_Hidden_Door) Platform::Tween::MoveLocal(_Hidden_Door.Get(), _Open_Hidden_Door, kHiddenDoorSeconds);
  if (_Leaber_Object) Platform::Tween::RotateLocal(_Leaber_Object.Get(), _Switch_On_Value, kHandleSeconds);
  isOn = true;
}

}  // namespace Com::Vostrane::Player
