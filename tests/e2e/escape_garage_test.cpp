// The real level in Practice, headless: the player walks to the bomb on the garage workbench,
// fits its four parts and the code as the interaction controller will, carries it to the
// shutter and sets it there, waits out the countdown behind the car, and walks out through
// the blown shutter; the main menu comes the garage timeline less half a second later.
#include <gtest/gtest.h>

#include "escape_driver.h"
#include "game/escape/csgo_escape.h"
#include "game/escape/garage_shutter.h"
#include "game/interaction/left_hand.h"
#include "platform/animation/timeline_player.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/ui/text_label.h"

namespace {

using namespace Com::Vostrane::Player;
using Platform::Vec3;

const std::vector<Vec3> kToTheHall = {{-5.0f, 0, -4.0f}, {-3.9f, 0, -4.0f}};
const std::vector<Vec3> kToTheGarageDoor = {{-2.2f, 0, -4.0f}, {2.6f, 0, -4.0f}};
const std::vector<Vec3> kToTheBench = {{4.4f, 0, -4.0f}, {4.6f, 0, -6.2f}, {8.4f, 0, -6.3f}};
const std::vector<Vec3> kToTheShutter = {{8.3f, 0, -4.6f}};
const Vec3 kBehindTheCar{7.95f, 0, -3.0f};
const Vec3 kInTheOpening{9.4f, 0, -4.0f};

TEST(EscapeGarage, BombAssembledArmedSetOnTheShutterThenThePlayerLeavesThroughTheGarage) {
  EscapeDriver::Driver d(12);
  ASSERT_TRUE(d.Ready());
  ASSERT_TRUE(d.WaitForIntro());
  ASSERT_TRUE(d.Walk(kToTheHall));
  d.OpenDoor("Door_Bedroom_Hall");
  ASSERT_TRUE(d.Walk(kToTheGarageDoor));
  d.OpenDoor("Door_Hall_Garage");
  ASSERT_TRUE(d.Walk(kToTheBench));

  auto* bomb = d.Scene().FindFirst<CSGO_Escape>();
  auto* shutter = d.Scene().FindFirst<Garage_Shutter>();
  ASSERT_TRUE(bomb && shutter);
  auto* label = d.Scene().FindByName("Blast_Text")->GetComponent<Platform::TextLabel>();
  ASSERT_NE(label, nullptr);
  EXPECT_NE(bomb->GetEntity().Tag(), "Pick_Up");
  // The parts, one use each, in the controller's order; then the code.
  bomb->_Set_Battery();
  d.Idle(10);
  bomb->_Set_Display();
  d.Idle(10);
  bomb->_Set_Code_Key_Pad();
  d.Idle(10);
  EXPECT_FALSE(bomb->isCompleted);
  bomb->_Set_Wire();
  d.Idle(2);
  ASSERT_TRUE(bomb->isCompleted);
  bomb->_Set_Code();
  d.Idle(2);
  ASSERT_EQ(bomb->GetEntity().Tag(), "Pick_Up");

  // Carried in the player's hand to the shutter.
  auto* hand = d.Scene().FindFirst<Com::Vostrane::Player::Left_Hand>();
  ASSERT_NE(hand, nullptr);
  hand->Set_Object_In_Hand(&bomb->GetEntity());
  ASSERT_TRUE(d.Walk(kToTheShutter));
  shutter->isBomb_Set = true;
  d.Idle(2);
  ASSERT_TRUE(shutter->is_Set);
  EXPECT_TRUE(hand->GetEntity().GetTransform().Children().empty());
  EXPECT_EQ(bomb->GetEntity().Tag(), "Untagged");
  EXPECT_LT(Platform::Distance(bomb->GetTransform().Position(), shutter->_Bomb_Position), 1e-3f);

  // Back behind the car while it counts down.
  ASSERT_TRUE(d.WalkTo(kBehindTheCar));
  EXPECT_NE(label->Text().find("Blast in "), std::string::npos);
  const float countdown = bomb->_Timer_Value;
  int frames = 0;
  while (!shutter->isBlast_Done && frames < 60 * 30) {
    d.Step();
    ++frames;
  }
  ASSERT_TRUE(shutter->isBlast_Done);
  EXPECT_NEAR(frames / 60.0f, countdown, 0.05f);
  d.Step();
  EXPECT_EQ(d.Scene().FindFirst<CSGO_Escape>(), nullptr);
  EXPECT_NE(d.Scene().FindByName("Blast(Clone)"), nullptr);
  EXPECT_FALSE(label->GetEntity().ActiveSelf());
  EXPECT_FALSE(shutter->_Normal_Shutter->ActiveSelf());
  EXPECT_TRUE(shutter->_Broken_Shutter->ActiveSelf());
  EXPECT_FALSE(shutter->_Box_Collider->Enabled());
  d.Idle(30);
  EXPECT_FALSE(shutter->isEscape_Co) << "waiting behind the car is not leaving";

  const float timeline = shutter->c_Director->Duration();
  double escapeStart = -1;
  for (int i = 0; i < 60 * 10 && escapeStart < 0; ++i) {
    Vec3 at = d.Player().GetTransform().Position();
    if (Platform::Distance(Vec3{at.x, 0, at.z}, kInTheOpening) > 0.2f) d.WalkTo(kInTheOpening, 0.2f, 1);
    else d.Step();
    if (shutter->isEscape_Co) escapeStart = d.Time();
  }
  ASSERT_GT(escapeStart, 0) << "the escape never started";
  const int left = d.FramesUntilLevelLeft();
  ASSERT_GT(left, 0);
  EXPECT_TRUE(d.LeftForMainMenu()) << d.World().LastError();
  EXPECT_NEAR(d.Time() - escapeStart, timeline - 0.5, EscapeDriver::kFrame * 1.01);
}

}  // namespace
