/*
 * Builds the small UI animations as coroutines that start a tween, wait, then start the next.
 * Targets are tested again after a wait because they may be gone by then, and the timing goes on
 * without them.
 */
#include "game/shared/ui_effect.h"

#include "platform/animation/tween.h"
#include "platform/audio/audio_source.h"
#include "platform/core/entity.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_label.h"

namespace Com::Vostrane::UI {

using namespace Platform;

void UI_Effect::Fields(FieldVisitor& v) {
  v("_Text_Fade_Value", _Text_Fade_Value);
  v("_Text_fade_Duration", _Text_fade_Duration);
  v("_Click_Effect_Timer", _Click_Effect_Timer);
  v("_Click_Y_Value", _Click_Y_Value);
  v("s_Click_Sound_Effect", s_Click_Sound_Effect);
  v("_Waiting_Timer", _Waiting_Timer);
  v("_Effect_Duration", _Effect_Duration);
  v("_Hide_Slide_Value", _Hide_Slide_Value);
}

// With a fade duration of 0.5 the pulse lasts 1 second, and isFade is cleared only after both
// waits.
Sequence UI_Effect::_Label_Fade_In_Out_Effect_Co(Ref<TextLabel> _TargetText) {
  if (_TargetText) Tween::Fade(_TargetText.Get(), _Text_Fade_Value, _Text_fade_Duration);
  co_await Wait(_Text_fade_Duration);
  if (_TargetText) Tween::Fade(_TargetText.Get(), 1.0f, _Text_fade_Duration);
  co_await Wait(_Text_fade_Duration);
  isFade = false;
}

// _Click_Y_Value is used as a scale factor, with 1 as the resting size. The sequence ends as the
// return tween starts.
Sequence UI_Effect::_Click_Y_Effect_Co(Ref<Entity> Button_Object, float) {
  if (Button_Object) _Click_Sound(Button_Object->GetWorld());
  if (Button_Object) Tween::Scale(Button_Object.Get(), _Click_Y_Value, _Click_Effect_Timer);
  co_await Wait(_Click_Effect_Timer);
  if (Button_Object) Tween::Scale(Button_Object.Get(), 1.0f, _Click_Effect_Timer);
}

Sequence UI_Effect::_Slide_Canvas_Effect(Ref<RectTransform> Hide_Ui, Ref<RectTransform> ShowUi) {
  co_await Wait(_Waiting_Timer);
  // The pause between the two slides is _Waiting_Timer, not the slide's length: with a wait of 0.2
  // and a duration of 0.5, hiding starts at 0.2 s and showing at 0.4 s, so they overlap.
  if (Hide_Ui) Tween::AnchorPos(Hide_Ui.Get(), _Hide_Slide_Value, _Effect_Duration, false);
  co_await Wait(_Waiting_Timer);
  if (ShowUi) Tween::AnchorPos(ShowUi.Get(), Vec2{0, 0}, _Effect_Duration, false);
}

// The list is taken by value so that the coroutine keeps its own copy until it is started and
// across the wait.
Sequence UI_Effect::_Start_UI(std::vector<Ref<RectTransform>> All_Ui_To_Hide, Ref<RectTransform> Show_Start_UI) {
  for (auto& panel : All_Ui_To_Hide)
    if (panel) Tween::AnchorPos(panel.Get(), _Hide_Slide_Value, 0.0f);
  // The zero-length moves apply in this frame's tweens; the arrival starts after them.
  co_await Wait(0);
  if (Show_Start_UI) Tween::AnchorPos(Show_Start_UI.Get(), Vec2{0, 0}, _Effect_Duration, false);
}

void UI_Effect::_Click_Sound(World& world) {
  if (s_Click_Sound_Effect.empty()) return;
  // The upper bound is the clip count, so indexing relies on Range leaving it out: three clips
  // give 0 to 2.
  Select_Random = world.GetRandom().Range(0, static_cast<int>(s_Click_Sound_Effect.size()));
  AudioSource::PlayClipAtPoint(world, s_Click_Sound_Effect[static_cast<size_t>(Select_Random)], Vec3{0, 0, 0});
}

}  // namespace Com::Vostrane::UI
