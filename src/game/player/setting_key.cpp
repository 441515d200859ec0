/*
 * Routes a click and the Escape key into the same Pause, which may run again while paused because
 * it only sets fixed states.
 */
#include "game/player/setting_key.h"

#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

namespace Com::Vostrane::InputSystem {

using namespace Platform;

void Setting_Key::Fields(FieldVisitor& v) {
  v("UI_All", UI_All);
  v("UI_Setting", UI_Setting);
}

// Escape is the keyboard's settings key; the back key takes the next one.
void Setting_Key::OnEnable() { _Shown_Frame = GetWorld().GetTime().FrameCount(); }

void Setting_Key::Update() {
  // Shown in frame 120, the key ignores Escape in that frame and listens from frame 121.
  if (_Shown_Frame == GetWorld().GetTime().FrameCount()) return;
  if (!isGame_Pause && Input::GetKeyDown(GetWorld(), Key::Escape)) Pause();
}

void Setting_Key::OnPointerClick(const PointerEventData&) { Pause(); }

void Setting_Key::Pause() {
  if (UI_All) UI_All->SetActive(false);
  if (UI_Setting) UI_Setting->SetActive(true);
  // Movement's Look also stops turning the view at scale 0.
  GetWorld().GetTime().SetTimeScale(0);
  isGame_Pause = true;
  Input::SetCursorLocked(GetWorld(), false);
  Input::SetCursorVisible(GetWorld(), true);
}

}  // namespace Com::Vostrane::InputSystem
