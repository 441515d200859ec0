/*
 * A click and Escape both end in Resume, which undoes the pause; OnEnable and Update share a frame
 * number that decides when Escape starts to count.
 */
#include "game/player/back_key.h"

#include "game/player/setting_key.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

namespace Com::Vostrane::InputSystem {

using namespace Platform;

void Back_Key::Fields(FieldVisitor& v) {
  v("UI_All", UI_All);
  v("UI_Setting", UI_Setting);
}

void Back_Key::OnEnable() { _Shown_Frame = GetWorld().GetTime().FrameCount(); }

void Back_Key::Update() {
  if (_Shown_Frame == GetWorld().GetTime().FrameCount()) return;
  if (Setting_Key::isGame_Pause && Input::GetKeyDown(GetWorld(), Key::Escape)) Resume();
}

void Back_Key::OnPointerClick(const PointerEventData&) { Resume(); }

void Back_Key::Resume() {
  // Cross_Input reads no controls unless the scale is exactly 1, so this is what brings them back.
  GetWorld().GetTime().SetTimeScale(1);
  Setting_Key::isGame_Pause = false;
  if (UI_Setting) UI_Setting->SetActive(false);
  if (UI_All) UI_All->SetActive(true);
}

}  // namespace Com::Vostrane::InputSystem
