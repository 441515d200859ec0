/*
 * Polls the network and the ad manager each frame and rewrites the offer's label, colour and
 * button from what it finds, so no ad event needs to reach the panel. Start finds the two
 * managers, and Update either reports the lost connection or hands over to the ad check. That
 * check may start a request sequence, with one flag keeping a second from overlapping it.
 */
#include "game/ads/setup_extra_life_ui.h"

#include <string>

#include "game/ads/ad_manager.h"
#include "game/game_flow/game_manager.h"
#include "platform/advertising/rewarded_ad.h"
#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/device/network.h"
#include "platform/ui/text_label.h"

namespace Com::Vostrane::UI {

using namespace Platform;

namespace {
constexpr float kRequestSeconds = 2.0f;
const Color kRed{1, 0, 0, 1};
const Color kWhite{1, 1, 1, 1};
}  // namespace

void Setup_Extra_Life_UI::Fields(FieldVisitor& v) {
  v("_Text", _Text);
  v("_Get_Extra_Life_BTN", _Get_Extra_Life_BTN);
}

void Setup_Extra_Life_UI::Start() {
  _AD_Manager = GetScene().FindFirst<Manager::Ad_Manager>();
  _Game_Manager = GetScene().FindFirst<Manager::GameManager>();
}

void Setup_Extra_Life_UI::Update() {
  if (Network::Reachability(GetWorld().GetDevice()) == NetworkReachability::NotReachable) {
    SetMessage("Wifi Not Available", false);
    ShowButton(false);
    return;
  }
  What_To_If_Internet_Available();
}

void Setup_Extra_Life_UI::What_To_If_Internet_Available() {
  if (_AD_Manager && _AD_Manager->_rewardedAd && _AD_Manager->_rewardedAd->IsLoaded()) {
    const int left = _Game_Manager ? _Game_Manager->_Get_Extra_Life_By_Ad : 0;
    if (_Text) _Text->SetText("Extra Days Available " + std::to_string(left));
    if (_Text) _Text->SetColor(kWhite);
    ShowButton(true);
    return;
  }
  SetMessage("Sorry, Currently No Ads Available", false);
  ShowButton(false);
  // The flag stays set through the sequence's 2 second wait, so the frames in between start no
  // further request.
  if (!isReward_Video_On_Request) {
    StartSequence(Reward_Video_Request_Co());
    isReward_Video_On_Request = true;
  }
}

void Setup_Extra_Life_UI::SetMessage(const char* text, bool available) {
  if (!_Text) return;
  _Text->SetText(text);
  _Text->SetColor(available ? kWhite : kRed);
}

void Setup_Extra_Life_UI::ShowButton(bool shown) {
  if (_Get_Extra_Life_BTN && _Get_Extra_Life_BTN->ActiveSelf() != shown) _Get_Extra_Life_BTN->SetActive(shown);
}

Sequence Setup_Extra_Life_UI::Reward_Video_Request_Co() {
  if (_AD_Manager) _AD_Manager->Request_Reward_AD();
  co_await Wait(kRequestSeconds);
  // Cleared whether or not an ad arrived, so the next frame that still finds none asks again.
  isReward_Video_On_Request = false;
}

}  // namespace Com::Vostrane::UI
