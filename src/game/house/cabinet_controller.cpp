/*
 * Turns changes of isOpen into single slides. Awake records the placed position; Update then
 * compares the request with isOpenDone and starts a tween and a sound only when the two differ.
 */
#include "game/house/cabinet_controller.h"

#include "platform/animation/tween.h"
#include "platform/audio/audio_source.h"
#include "platform/core/entity.h"

namespace Com::Vostrane::Environmet {

void Cabinet_Controller::Fields(Platform::FieldVisitor& v) {
  v("isOpen", isOpen);
  v("_Timer", _Timer);
  v("_Open_Value", _Open_Value);
}

void Cabinet_Controller::Awake() {
  c_Audio_Source = GetEntity().GetComponent<Platform::AudioSource>();
  Close_Value = GetTransform().LocalPosition();
}

void Cabinet_Controller::Update() {
  if (isOpen && !isOpenDone) {
    Platform::Tween::MoveLocal(&GetEntity(), _Open_Value, _Timer, false);
    PlayAudio();
    // Means the move was started, not finished: a request flipped back halfway starts the opposite
    // slide on the next Update.
    isOpenDone = true;
  } else if (!isOpen && isOpenDone) {
    Platform::Tween::MoveLocal(&GetEntity(), Close_Value, _Timer, false);
    PlayAudio();
    isOpenDone = false;
  }
}

void Cabinet_Controller::PlayAudio() {
  if (c_Audio_Source) c_Audio_Source->Play();
}

}  // namespace Com::Vostrane::Environmet
