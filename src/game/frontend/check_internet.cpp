/*
 * Polls the network once a frame and publishes the result in a static flag. The time scale follows
 * the screen's own active state, so a lost route doesn't stop time when no screen is set.
 */
#include "game/frontend/check_internet.h"

#include "game/player/setting_key.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/device/network.h"

namespace Com::Vostrane::UI {

using namespace Platform;

void Check_Internet::Fields(FieldVisitor& v) { v("_No_Internet_Screen", _No_Internet_Screen); }

void Check_Internet::Update() {
  isInternet = Network::Reachability(GetWorld().GetDevice()) != NetworkReachability::NotReachable;
  if (_No_Internet_Screen) _No_Internet_Screen->SetActive(!isInternet);
  const bool screenUp = _No_Internet_Screen && _No_Internet_Screen->ActiveSelf();
  // Written every frame, so a scale set elsewhere lasts only until this runs again.
  GetWorld().GetTime().SetTimeScale(screenUp || InputSystem::Setting_Key::isGame_Pause ? 0.0f : 1.0f);
}

}  // namespace Com::Vostrane::UI
