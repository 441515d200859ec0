/*
 * Builds the two halves of a scene change as timed sequences around a cover image. Both take the
 * cover as a link and do nothing without one.
 */
#include "game/frontend/load_scene.h"

#include "platform/animation/tween.h"
#include "platform/audio/audio_source.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/ui/image.h"

namespace Com::Vostrane::UI {

using namespace Platform;

void Load_Scene::Fields(FieldVisitor& v) {
  v("Scene_Transaction_Timer", Scene_Transaction_Timer);
  v("Start_Transaction_Timer", Start_Transaction_Timer);
  v("s_Enter_Clip", s_Enter_Clip);
}

// The world is reached through the cover; without one there is nothing to load from.
Sequence Load_Scene::_LoadSceneCo(Ref<Image> TR_Image, std::string Scene_Name) {
  if (!TR_Image) co_return;
  // Fetched before the wait, so the load doesn't need the cover to survive the fade.
  World& world = TR_Image->GetWorld();
  Tween::Fade(TR_Image.Get(), 1.0f, Scene_Transaction_Timer);
  co_await Wait(Scene_Transaction_Timer);
  world.RequestSceneLoad(Scene_Name);
}

Sequence Load_Scene::_Start_Scene_Fade_Co(Ref<Image> TR_Image) {
  if (!TR_Image) co_return;
  // Zero duration makes the cover opaque at once.
  Tween::Fade(TR_Image.Get(), 1.0f, 0.0f);
  co_await Wait(Start_Transaction_Timer);
  // The cover may have gone during the wait, so the link is tested again.
  if (!TR_Image) co_return;
  Tween::Fade(TR_Image.Get(), 0.0f, Scene_Transaction_Timer);
  AudioSource::PlayClipAtPoint(TR_Image->GetWorld(), s_Enter_Clip, Vec3{0, 0, 0});
}

}  // namespace Com::Vostrane::UI
