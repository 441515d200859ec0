// The extra-life offer on the game-flow fixture level, with an ad manager and the offer's
// message and button under the offer panel.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/ads/ad_manager.h"
#include "game/ads/btn_get_extra_life.h"
#include "game/ads/setup_extra_life_ui.h"
#include "game/game_flow/game_manager.h"
#include "game/game_flow/level_fixture.h"
#include "platform/advertising/advertising_system.h"
#include "platform/advertising/rewarded_ad.h"
#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/device/network.h"
#include "platform/ui/pointer_event_data.h"
#include "platform/ui/text_label.h"

namespace {

using namespace Platform;
using Com::Vostrane::Manager::GameManager;
using Com::Vostrane::UI::BTN_Get_Extra_Life;
using GameFlowTest::kFrame;

// Adds the offer's entities to the fixture level by inserting text before its last closing
// bracket, which must be the one that ends the entity list. The inserted text opens with a comma
// because entities come before it. Its ids (40, 50, 51, 52) must be free in the fixture, and 14
// must be the panel, since the offer is placed under it.
std::string OfferScene() {
  std::string s = GameFlowTest::LevelScene();
  s.insert(s.rfind(']'), R"(,
    {"id": 40, "name": "Ads", "components": [{"type": "Ad_Manager"}]},
    {"id": 50, "name": "Offer", "parent": 14, "components": [
      {"type": "Setup_Extra_Life_UI", "fields": {"_Text": {"entity": 51}, "_Get_Extra_Life_BTN": {"entity": 52}}}]},
    {"id": 51, "name": "Message", "parent": 50, "components": [{"type": "TextLabel"}]},
    {"id": 52, "name": "Extra_Life_Button", "parent": 50, "components": [{"type": "BTN_Get_Extra_Life"}]})");
  return s;
}

// The tests create their own worlds, some of them one per case, and Open points the members below
// at objects in the world it was given. They are valid only while that world lives.
class OfferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Com::Vostrane::RegisterGameTypes();
  }

  // Loads the level, lets the start-up ad request finish, then raises the panel.
  void Open(World& world, AdProviderKind ads, NetworkReachability net) {
    // Network and provider are set before the load, so the ad manager's first request already
    // meets them.
    world.GetDevice().SetNetworkOverride(net);
    AdvertisingSystem::Of(world).SetProvider(AdProvider(ads));
    ASSERT_TRUE(world.LoadSceneFromText(OfferScene(), "level")) << world.LastError();
    gm = world.GetScene().FindFirst<GameManager>();
    // A request needs about 60 frames to settle, so after 70 the ad is loaded or has failed before
    // the panel appears.
    for (int i = 0; i < 70; ++i) world.Step(kFrame);
    gm->g_Extra_Life_Ui->SetActive(true);
    // The offer's first frame: it sets the text and the button, and without a loaded ad it makes a
    // request.
    world.Step(kFrame);
    Platform::Scene& scene = world.GetScene();
    message = scene.FindById(51)->GetComponent<TextLabel>();
    button = scene.FindById(52);
    ads_ = scene.FindFirst<Com::Vostrane::Manager::Ad_Manager>();
  }

  GameManager* gm = nullptr;
  TextLabel* message = nullptr;
  Entity* button = nullptr;
  Com::Vostrane::Manager::Ad_Manager* ads_ = nullptr;
};

TEST_F(OfferTest, TextColourAndButtonFollowTheNetworkAndTheAd) {
  const Color red{1, 0, 0, 1}, white{1, 1, 1, 1};
  struct Case {
    NetworkReachability net;
    AdProviderKind ads;
    const char* text;
    Color color;
    bool button;
  };
  // The network is judged before the ad: without a connection the text is about the wifi although
  // House has an ad loaded. Carrier and local network give the same result, and the button shows
  // only where there is both a connection and an ad.
  const Case cases[] = {
      {NetworkReachability::NotReachable, AdProviderKind::House, "Wifi Not Available", red, false},
      {NetworkReachability::ViaCarrierDataNetwork, AdProviderKind::House, "Extra Days Available 2", white, true},
      {NetworkReachability::ViaLocalAreaNetwork, AdProviderKind::House, "Extra Days Available 2", white, true},
      {NetworkReachability::ViaCarrierDataNetwork, AdProviderKind::None, "Sorry, Currently No Ads Available", red, false},
      {NetworkReachability::ViaLocalAreaNetwork, AdProviderKind::None, "Sorry, Currently No Ads Available", red, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + AdProvider::Name(c.ads));
    World world{GameFlowTest::Options()};
    Open(world, c.ads, c.net);
    EXPECT_EQ(message->Text(), c.text);
    EXPECT_EQ(message->GetColor(), c.color);
    EXPECT_EQ(button->ActiveSelf(), c.button);
  }
}

TEST_F(OfferTest, TheCountShownIsWhatIsLeft) {
  World world{GameFlowTest::Options()};
  Open(world, AdProviderKind::House, NetworkReachability::ViaLocalAreaNetwork);
  // Written straight into the game manager, so the text has to read the count again in the next
  // frame; the untouched level shows 2.
  gm->_Get_Extra_Life_By_Ad = 1;
  world.Step(kFrame);
  EXPECT_EQ(message->Text(), "Extra Days Available 1");
}

TEST_F(OfferTest, ButtonFollowsANetworkChangeWithinOneFrame) {
  World world{GameFlowTest::Options()};
  Open(world, AdProviderKind::House, NetworkReachability::ViaLocalAreaNetwork);
  ASSERT_TRUE(button->ActiveSelf());
  world.GetDevice().SetNetworkOverride(NetworkReachability::NotReachable);
  world.Step(kFrame);
  EXPECT_FALSE(button->ActiveSelf());
  EXPECT_EQ(message->Text(), "Wifi Not Available");
  world.GetDevice().SetNetworkOverride(NetworkReachability::ViaCarrierDataNetwork);
  // One frame is too short to load an ad, so the button comes back because the one loaded earlier
  // was kept.
  world.Step(kFrame);
  EXPECT_TRUE(button->ActiveSelf());
}

TEST_F(OfferTest, WithoutAnAdItAsksForOneEveryTwoSecondsAndAFrame) {
  World world{GameFlowTest::Options()};
  Open(world, AdProviderKind::None, NetworkReachability::ViaLocalAreaNetwork);
  // One request from the ad manager's start, one from the offer's first frame.
  auto requests = [&] { return ads_->_rewardedAd->OnAdLoaded.SubscriberCount(); };
  EXPECT_EQ(requests(), 2u);
  // The offer asked in the last frame of Open. Its wait is 2 seconds, so 120 frames later nothing
  // new has been asked and frame 121 brings the third request; the next 121 bring the fourth.
  for (int i = 0; i < 120; ++i) world.Step(kFrame);
  EXPECT_EQ(requests(), 2u);
  world.Step(kFrame);
  EXPECT_EQ(requests(), 3u);
  for (int i = 0; i < 121; ++i) world.Step(kFrame);
  EXPECT_EQ(requests(), 4u);
  // Hidden in the middle of a request: the flag stays up and the offer asks no more.
  for (int i = 0; i < 30; ++i) world.Step(kFrame);
  gm->g_Extra_Life_Ui->SetActive(false);
  world.Step(kFrame);
  gm->g_Extra_Life_Ui->SetActive(true);
  // Longer than two waits of 121 frames (242), so a restarted loop would show up as further
  // requests.
  for (int i = 0; i < 300; ++i) world.Step(kFrame);
  EXPECT_EQ(requests(), 4u);
  EXPECT_TRUE(world.GetScene().FindFirst<Com::Vostrane::UI::Setup_Extra_Life_UI>()->isReward_Video_On_Request);
}

TEST_F(OfferTest, ATapShowsTheAdWhenThereIsOneAndAsksForTheResetEitherWay) {
  for (bool adGone : {false, true}) {
    SCOPED_TRACE(adGone ? "the ad stopped being loaded" : "ad loaded");
    World world{GameFlowTest::Options()};
    Open(world, AdProviderKind::House, NetworkReachability::ViaLocalAreaNetwork);
    ASSERT_TRUE(button->ActiveSelf());
    auto* tap = button->GetComponent<BTN_Get_Extra_Life>();
    ASSERT_TRUE(tap->_Manager && tap->_Game_Manager) << "the button did not find its managers";
    // The tap lands in the frame the ad went away, before the panel could hide the button.
    if (adGone) ads_->_rewardedAd->Destroy();
    // No frame runs between the tap and the checks, so both results come from the click handler
    // itself.
    tap->OnPointerClick(PointerEventData{});
    EXPECT_TRUE(gm->isExtraLife_Co);
    EXPECT_EQ(AdvertisingSystem::Of(world).FullScreenShowing(), !adGone);
  }
}

}  // namespace
