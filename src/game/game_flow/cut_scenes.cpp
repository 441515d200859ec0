#include "game/game_flow/cut_scenes.h"

#include "platform/animation/timeline_player.h"
#include "platform/animation/tween.h"
#include "platform/audio/audio_source.h"
#include "platform/core/entity.h"
#include "platform/ui/image.h"
#include "platform/ui/text_label.h"

namespace Com::Vostrane::ScriptableSetup {

using namespace Platform;

void CutScenes::Fields(FieldVisitor& v) {
  v("WaitingTime", WaitingTime);
  v("isCutScenePlaying", isCutScenePlaying);
  v("s_Day_Effect", s_Day_Effect);
  v("s_Getting_Up", s_Getting_Up);
}

// The parts come as links: the intro outlives none of them, but a level may lack one.
Sequence CutScenes::SceneOneCo(Ref<Image> StartBG, Ref<TextLabel> c_Text, Ref<TimelinePlayer> c_Director,
                               std::string Days, Ref<AudioSource> s_AudioPlayer) {
  isCutScenePlaying = true;
  if (StartBG) {
    Tween::Fade(StartBG.Get(), 1.0f, 0.5f);
    StartBG->GetEntity().SetActive(true);
  }
  if (c_Text) {
    Tween::Fade(c_Text.Get(), 0.0f, 0.0f);
    c_Text->GetEntity().SetActive(false);
  }
  co_await Wait(WaitingTime);

  if (c_Text) c_Text->GetEntity().SetActive(true);
  if (s_AudioPlayer) s_AudioPlayer->PlayOneShot(s_Day_Effect);
  if (c_Text) {
    c_Text->SetText(Days);
    Tween::Fade(c_Text.Get(), 1.0f, 0.5f);
  }
  co_await Wait(WaitingTime);

  if (c_Text) Tween::Fade(c_Text.Get(), 0.0f, 0.5f);
  co_await Wait(WaitingTime);

  // The background keeps fading while hidden, so the next intro fades it in from clear.
  if (StartBG) Tween::Fade(StartBG.Get(), 0.0f, 0.5f);
  float timeline = 0;
  if (c_Director) {
    c_Director->Play();
    timeline = c_Director->Duration();
  }
  if (s_AudioPlayer) s_AudioPlayer->PlayOneShot(s_Getting_Up);
  if (StartBG) StartBG->GetEntity().SetActive(false);
  co_await Wait(timeline + 1.0f);

  isCutScenePlaying = false;
}

}  // namespace Com::Vostrane::ScriptableSetup
