/*
 * Fades a child label up and down through a sequence that starts its own successor.
 */
#include "game/frontend/internet_check_animation.h"

#include "platform/animation/tween.h"
#include "platform/core/entity.h"
#include "platform/ui/text_label.h"

namespace Com::Vostrane::UI {

using namespace Platform;

void Internet_Check_Animation::Fields(FieldVisitor& v) { v("_Text_Anim_Timer", _Text_Anim_Timer); }

void Internet_Check_Animation::Start() {
  _Text = GetEntity().GetComponentInChildren<TextLabel>();
  StartSequence(Animate());
}

Sequence Internet_Check_Animation::Animate() {
  // The fade runs beside the sequence, so the equal wait lets it finish before the next begins.
  if (_Text) Tween::Fade(_Text.Get(), 1.0f, _Text_Anim_Timer);
  co_await Wait(_Text_Anim_Timer);
  if (_Text) Tween::Fade(_Text.Get(), 0.2f, _Text_Anim_Timer);
  co_await Wait(_Text_Anim_Timer);
  // The old sequence ends here, so one cycle runs at a time.
  StartSequence(Animate());
}

}  // namespace Com::Vostrane::UI
