/*
 * Plays two logos one after the other in a single timed sequence, then hands over to the scene
 * loader.
 */
#include "game/frontend/start_scene.h"

#include "game/frontend/load_scene.h"
#include "platform/animation/tween.h"
#include "platform/ui/image.h"

namespace Com::Vostrane::UI {

using namespace Platform;

void Start_Scene::Fields(FieldVisitor& v) {
  v("_Scene_Load", _Scene_Load);
  v("Load_Timer", Load_Timer);
  v("_Company_Logo", _Company_Logo);
  v("_Game_Logo", _Game_Logo);
  v("_TR_Image", _TR_Image);
}

void Start_Scene::Start() { StartSequence(Splash()); }

namespace {
// An unset image is skipped, yet the waits still run, so the timing stays the same.
void FadeTo(const Ref<Image>& image, float alpha, float duration) {
  if (image) Tween::Fade(image.Get(), alpha, duration);
}
}  // namespace

Sequence Start_Scene::Splash() {
  // Copied once, so the whole splash keeps one pace. There are six waits: a Load_Timer of 0.5
  // starts the menu fade after 3 seconds.
  const float L = Load_Timer;
  FadeTo(_Company_Logo, 0, 0);
  FadeTo(_Game_Logo, 0, 0);
  FadeTo(_TR_Image, 0, 0);
  co_await Wait(L);
  FadeTo(_Company_Logo, 1, L);
  co_await Wait(L);
  FadeTo(_Company_Logo, 0, L);
  co_await Wait(L);
  // Neither logo: the two are never on screen together.
  co_await Wait(L);
  FadeTo(_Game_Logo, 1, L);
  co_await Wait(L);
  FadeTo(_Game_Logo, 0, L);
  co_await Wait(L);
  if (_Scene_Load) StartSequence(_Scene_Load->_LoadSceneCo(_TR_Image, "MainMenu"));
}

}  // namespace Com::Vostrane::UI
