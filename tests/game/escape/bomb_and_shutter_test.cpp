/*
 * Drives a bomb and a garage shutter through a headless world and checks how they hand over to
 * each other. The tests load a scene from JSON text, call the bomb's methods to fit parts and
 * enter the code, then raise isBomb_Set on the shutter. The shutter takes the bomb on the next
 * step, the bomb counts down from the step after, and isBlast_Done on the shutter reports the
 * explosion. Only then do the shutter's looks swap and the zone let the player out. Expected texts
 * and frame counts rest on this lag and on steps of 1/60 s.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "escape_fixture.h"
#include "game/escape/csgo_escape.h"
#include "game/escape/garage_shutter.h"
#include "game/interaction/call_methods.h"
#include "game/interaction/left_hand.h"
#include "platform/device/number_locale.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/text_label.h"

using namespace Platform;
using namespace Com::Vostrane::Player;
using EscapeTest::Num;
using EscapeTest::Step;

namespace {

const Vec3 kShutterAt{10, 0, 0};
const Vec3 kBombPlace{9.5f, 1, 0.5f};

// The bomb (parts 2-5, on the bench at (0, 1, 0), countdown `seconds`) held under "Hand"
// (id 20), the shutter with its intact and broken looks and its escape timeline, the label
// "Blast_Text", and the player at `player`.
std::string GarageScene(float seconds, Vec3 player = {0, 0, 0}) {
  // Several values start opposite to what the tests expect later, so a pass proves that the
  // components changed them: Normal is inactive and Broken active, and gravity is off. PlayerJson
  // comes last without a comma after it, because EscapeTest::Load closes the array right there.
  return R"({"id": 1, "name": "Bomb", "tag": "Bench", "parent": 20, "position": [0, 1, 0], "components": [
      {"type": "CSGO_Escape", "fields": {"_Battery": {"entity": 2}, "_Code_Key_Pad": {"entity": 3},
        "_Display": {"entity": 4}, "_Wire": {"entity": 5}, "_Battery_Plug_In": "plug_click",
        "_Wire_Plug_In": "beep", "_Display_Plug_In": "switch_clunk", "_Code_Done": "code_done",
        "_Timer_Value": )" + Num(seconds) + R"(, "_Blast_Partical": {"template": "Blast"}}},
      {"type": "BoxCollider"}, {"type": "Rigidbody", "fields": {"useGravity": false}}]},
    {"id": 2, "name": "Battery", "parent": 1}, {"id": 3, "name": "Keypad", "parent": 1},
    {"id": 4, "name": "Display", "parent": 1}, {"id": 5, "name": "Wire", "parent": 1},
    {"id": 20, "name": "Hand", "position": [1, 0, 0]},
    {"id": 6, "name": "Shutter", "position": )" + EscapeTest::Vec(kShutterAt) + R"(, "components": [
      {"type": "Garage_Shutter", "fields": {"_Normal_Shutter": {"entity": 7}, "_Broken_Shutter": {"entity": 8},
        "_Bomb_Position": )" + EscapeTest::Vec(kBombPlace) + R"(, "_Bomb_Rotation": [0, -90, 0],
        "_Box_Collider": {"entity": 6}, "_Box_Size": [1, 1, 1], "_Player_Layer": ["Player"]}},
      {"type": "BoxCollider", "fields": {"size": [0.1, 2, 3], "center": [0, 1, 0]}},
      {"type": "TimelinePlayer", "fields": {"timeline": "escape"}}]},
    {"id": 7, "name": "Normal", "parent": 6, "active": false}, {"id": 8, "name": "Broken", "parent": 6},
    {"id": 9, "name": "Blast_Text", "components": [{"type": "TextLabel", "fields": {"text": "armed?"}}]},
    )" + EscapeTest::PlayerJson(10, player);
}

struct Garage {
  std::unique_ptr<World> world;
  // Dangles once the blast destroys the bomb; tests that run past the explosion search the scene
  // again or read the shutter instead.
  CSGO_Escape* bomb = nullptr;
  Garage_Shutter* shutter = nullptr;
  TextLabel* label = nullptr;
  Entity* Part(int id) const { return world->GetScene().FindById(id); }
};

// The raw pointers stay valid when the struct is returned, since moving the unique_ptr leaves the
// world where it is on the heap.
Garage Load(float seconds, Vec3 player = {0, 0, 0}) {
  Garage g;
  g.world = EscapeTest::Load(GarageScene(seconds, player));
  g.bomb = g.world->GetScene().FindFirst<CSGO_Escape>();
  g.shutter = g.world->GetScene().FindFirst<Garage_Shutter>();
  g.label = g.world->GetScene().FindById(9)->GetComponent<TextLabel>();
  return g;
}

TEST(BombTest, StartsWithItsPartsHiddenAndTheShutterIntact) {
  Garage g = Load(5);
  for (int id : {2, 3, 4, 5}) EXPECT_FALSE(g.Part(id)->ActiveSelf()) << id;
  // The scene gives the bomb neither a shutter nor a label field, so the component itself must
  // find both during loading.
  EXPECT_EQ(g.bomb->_Shutter.Get(), g.shutter);
  EXPECT_EQ(g.bomb->_Text.Get(), g.label);
  EXPECT_TRUE(g.Part(7)->ActiveSelf());
  EXPECT_FALSE(g.Part(8)->ActiveSelf());
}

TEST(BombTest, FourPartsInAnyOrderCompleteItAndEachShowsItselfWithItsSound) {
  using Fit = void (CSGO_Escape::*)();
  // The keypad expects the display's clip: the scene sets plug-in sounds for battery, wire and
  // display, but none for the keypad.
  const struct Part {
    Fit fit;
    int entity;
    const char* sound;
  } battery{&CSGO_Escape::_Set_Battery, 2, "plug_click"}, keypad{&CSGO_Escape::_Set_Code_Key_Pad, 3, "switch_clunk"},
      display{&CSGO_Escape::_Set_Display, 4, "switch_clunk"}, wire{&CSGO_Escape::_Set_Wire, 5, "beep"};
  // Three of the 24 possible orders, each ending on a different part, so completion can't hang on
  // one particular part coming last.
  const std::vector<std::vector<Part>> orders = {
      {battery, keypad, display, wire}, {wire, display, keypad, battery}, {display, battery, wire, keypad}};
  for (const auto& order : orders) {
    Garage g = Load(5);
    Step(*g.world);
    for (size_t i = 0; i < order.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "part " << i + 1 << " of this order");
      EXPECT_FALSE(g.bomb->isCompleted);
      (g.bomb->*order[i].fit)();
      EXPECT_TRUE(g.Part(order[i].entity)->ActiveSelf());
      auto shots = EscapeTest::OneShots(*g.world);
      ASSERT_EQ(shots.size(), 1u);
      EXPECT_EQ(shots[0].clip, order[i].sound);
      EXPECT_LT(Distance(shots[0].at, g.bomb->GetTransform().Position()), 1e-4f);
      Step(*g.world);
      for (auto* s : g.world->GetScene().FindAll<AudioSource>()) g.world->GetScene().Destroy(&s->GetEntity());
      Step(*g.world);
    }
    EXPECT_TRUE(g.bomb->isCompleted);
    EXPECT_TRUE(g.bomb->_Get_Battery() && g.bomb->_Get_Display() && g.bomb->_Get_Keypad() && g.bomb->_Get_Wire());
  }
}

TEST(BombTest, OnlyTheCodeMakesItAnItemAndAFittedPartFittedAgainOnlySoundsAgain) {
  Garage g = Load(5);
  g.bomb->_Set_Battery();
  g.bomb->_Set_Code_Key_Pad();
  g.bomb->_Set_Display();
  g.bomb->_Set_Wire();
  Step(*g.world, 30);
  EXPECT_TRUE(g.bomb->isCompleted);
  EXPECT_EQ(g.bomb->GetEntity().Tag(), "Bench") << "complete but not armed: still not pickable";
  EXPECT_FALSE(g.bomb->isPickUp);
  g.bomb->_Set_Battery();
  // The last emitter is read because sounds from earlier fits may still be alive; this relies on
  // the scene listing the newest last.
  EXPECT_EQ(EscapeTest::OneShots(*g.world).back().clip, "plug_click");
  g.bomb->_Set_Code();
  EXPECT_EQ(EscapeTest::OneShots(*g.world).back().clip, "code_done");
  Step(*g.world);
  EXPECT_EQ(g.bomb->GetEntity().Tag(), "Pick_Up");
  EXPECT_TRUE(g.bomb->isPickUp);
  EXPECT_FALSE(g.bomb->isStart_Bomb_Blast) << "the countdown waits for the shutter";
  EXPECT_EQ(g.label->Text(), "armed?");
}

TEST(BombTest, CountdownTextHasFourDecimalsInTheGivenSeparator) {
  const struct {
    float seconds;
    const char* separator;
    const char* text;
  } cases[] = {
      {10, ".", "Blast in 10.0000"},      {0.00011f, ".", "Blast in 0.0001"}, {0, ".", "Blast in 0.0000"},
      {-0.0166f, ".", "Blast in -0.0166"}, {3.14159f, ",", "Blast in 3,1416"}, {-0.5f, ",", "Blast in -0,5000"},
      {7.5f, "\u066b", "Blast in 7\u066b5000"},
  };
  // Values are rounded to four places, as 3.14159 gives 3.1416, and the separator is a string
  // because U+066B takes more than one byte in UTF-8.
  for (const auto& c : cases) EXPECT_EQ(CSGO_Escape::Countdown_Text(c.seconds, c.separator), c.text) << c.seconds;
}

TEST(BombTest, CountsDownShowsTheLastNegativeValueThenExplodesHidesTheLabelAndIsGone) {
  Garage g = Load(0.04f);
  Step(*g.world);
  g.shutter->isBomb_Set = true;
  // Frame 1: the shutter takes the bomb; frame 2: the bomb sees it and starts counting.
  Step(*g.world);
  EXPECT_TRUE(g.bomb->isBomb_Set);
  std::vector<std::string> seen;
  for (int i = 0; i < 5; ++i) {
    Step(*g.world);
    seen.push_back(g.label->Text());
  }
  // One frame takes 1/60 s: 0.04 - 0.0167 = 0.0233, then 0.0067, then -0.0100. The sign is tested
  // before subtracting, so the negative value gets a frame on the label and the blast follows in
  // the fourth.
  EXPECT_EQ(seen[0], "Blast in 0.0233");
  EXPECT_EQ(seen[1], "Blast in 0.0067");
  EXPECT_EQ(seen[2], "Blast in -0.0100");
  EXPECT_EQ(seen[3], "Blast in 0");
  EXPECT_TRUE(g.shutter->isBlast_Done);
  EXPECT_FALSE(g.label->GetEntity().ActiveSelf());
  EXPECT_EQ(g.world->GetScene().FindFirst<CSGO_Escape>(), nullptr) << "destroyed in the blast's frame";
  ASSERT_NE(g.world->GetScene().FindByName("Blast(Clone)"), nullptr);
  EXPECT_LT(Distance(g.world->GetScene().FindByName("Blast(Clone)")->GetTransform().Position(), kBombPlace), 1e-4f);
}

TEST(BombTest, ZeroOrNegativeLengthsExplodeInTheFirstOrSecondCountingFrame) {
  for (float seconds : {0.0f, -1.0f}) {
    SCOPED_TRACE(seconds);
    Garage g = Load(seconds);
    Step(*g.world);
    g.shutter->isBomb_Set = true;
    Step(*g.world);
    int frames = 0;
    while (!g.shutter->isBlast_Done && frames < 10) {
      Step(*g.world);
      ++frames;
    }
    // Zero isn't yet below zero, so the first frame only subtracts, to -0.0167, and the second
    // explodes; -1 explodes in the first. The cap of ten frames ends the loop if no blast comes.
    EXPECT_EQ(frames, seconds < 0 ? 1 : 2);
  }
}

TEST(BombTest, LabelFollowsTheDevicesNumberLocale) {
  // de_DE writes a comma. Built here when the machine lacks it; skipped when that fails too.
  const char* kLocale = "de_DE.UTF-8";
  std::string locpath;
  setenv("LC_ALL", kLocale, 1);
  if (NumberLocale::DecimalSeparator() != ",") {
    locpath = testing::TempDir() + "hx_locales";
    mkdir(locpath.c_str(), 0755);
    std::string cmd = "localedef -i de_DE -f UTF-8 " + locpath + "/" + kLocale + " >/dev/null 2>&1";
    setenv("LOCPATH", locpath.c_str(), 1);
    // The separator is asked for again after LOCPATH changes, so DecimalSeparator must not keep
    // its first answer for this to succeed.
    if (std::system(cmd.c_str()) != 0 || NumberLocale::DecimalSeparator() != ",") {
      unsetenv("LC_ALL");
      unsetenv("LOCPATH");
      GTEST_SKIP() << "no de_DE.UTF-8 locale and localedef could not build one";
    }
  }
  Garage g = Load(3);
  // Cleared before the first frame so that later tests in this process don't inherit the locale;
  // the comma must therefore have been picked up by the end of loading.
  unsetenv("LC_ALL");
  unsetenv("LOCPATH");
  Step(*g.world);
  g.shutter->isBomb_Set = true;
  // One frame for the shutter to take it, two of counting.
  Step(*g.world, 3);
  EXPECT_EQ(g.label->Text(), "Blast in 2,9667");
}

TEST(GarageShutterTest, TakesTheBombFromTheHandAndHoldsItInPlace) {
  Garage g = Load(5);
  // The player's hand (the bomb's carrier) under the interaction controller.
  Platform::Scene& scene = g.world->GetScene();
  Entity* hand = scene.FindById(20);
  Entity* player = scene.CreateEntity("Hands");
  hand->SetParent(player, true);
  player->AddComponent<Com::Vostrane::Player::Call_Methods>();
  auto* left = hand->AddComponent<Com::Vostrane::Player::Left_Hand>();
  Step(*g.world, 3);
  ASSERT_FALSE(left->isHand_Empty);
  // No part has been fitted here; the code alone is expected to turn the tag into Pick_Up.
  g.bomb->_Set_Code();
  Step(*g.world);
  ASSERT_EQ(g.bomb->GetEntity().Tag(), "Pick_Up");
  g.shutter->isBomb_Set = true;
  Step(*g.world);
  Entity& bomb = g.bomb->GetEntity();
  EXPECT_EQ(bomb.Parent(), nullptr);
  EXPECT_TRUE(hand->GetTransform().Children().empty());
  EXPECT_TRUE(left->Hand_Object_Name.empty());
  EXPECT_LT(Distance(bomb.GetTransform().Position(), kBombPlace), 1e-4f);
  EXPECT_LT(AngleBetween(bomb.GetTransform().Rotation(), Quat::Euler(0, -90, 0)), 0.01f);
  EXPECT_EQ(bomb.Tag(), "Untagged");
  auto* rb = bomb.GetComponent<Rigidbody>();
  EXPECT_TRUE(rb->IsKinematic());
  // The scene turned gravity off, so this shows it was switched on since; a kinematic body isn't
  // moved by gravity, which is why the place still holds below.
  EXPECT_TRUE(rb->UseGravity());
  EXPECT_TRUE(g.bomb->isBomb_Set);
  EXPECT_TRUE(g.shutter->is_Set);
  // One second of a five-second countdown, so the bomb still exists and the reference to it stays
  // valid.
  Step(*g.world, 60);
  EXPECT_LT(Distance(bomb.GetTransform().Position(), kBombPlace), 1e-4f);
}

TEST(GarageShutterTest, BlastSwapsTheShutterOnceAndOnlyThenDoesTheZoneLetThePlayerOut) {
  // The player's box is centred 1 m above its entity, so the -1 in y brings it level with the
  // shutter; at 0.5 m along x it is well within the zone's half-extent of 1.
  Garage g = Load(0.5f, kShutterAt + Vec3{-0.5f, -1, 0});
  Step(*g.world, 5);
  EXPECT_FALSE(g.shutter->isEscape_Co) << "standing in the zone before the blast does nothing";
  g.shutter->isBomb_Set = true;
  for (int i = 0; i < 120 && !g.shutter->isBlast_Done; ++i) Step(*g.world);
  ASSERT_TRUE(g.shutter->isBlast_Done);
  Step(*g.world);
  EXPECT_TRUE(g.Part(8)->ActiveSelf());
  EXPECT_FALSE(g.Part(7)->ActiveSelf());
  auto* blocker = g.shutter->GetEntity().GetComponent<BoxCollider>();
  EXPECT_FALSE(blocker->Enabled());
  EXPECT_TRUE(g.shutter->isEscape_Co);
  // The swap is not repeated: what happens to the shutter parts afterwards stands.
  g.Part(7)->SetActive(true);
  blocker->SetEnabled(true);
  Step(*g.world, 3);
  EXPECT_TRUE(g.Part(7)->ActiveSelf());
  EXPECT_TRUE(blocker->Enabled());
}

TEST(GarageShutterTest, EscapeStartsWhenThePlayerEntersAndTheMenuComesHalfASecondBeforeTheTimelineEnds) {
  Garage g = Load(0.1f, {0, 0, 0});
  Step(*g.world);
  g.shutter->isBomb_Set = true;
  Step(*g.world, 60);
  ASSERT_TRUE(g.shutter->isBlast_Done);
  EXPECT_FALSE(g.shutter->isEscape_Co);
  // The zone's border: half-extents 1 along the world axes around the shutter.
  g.world->GetScene().FindById(10)->GetTransform().SetPosition(kShutterAt + Vec3{-1.15f, -1, 0});
  Step(*g.world, 3);
  EXPECT_FALSE(g.shutter->isEscape_Co);
  // The box reaches 0.1 m beyond its centre: at -1.15 its near face is at -1.05, outside the zone,
  // and at -1.05 it is at -0.95, inside. Overlap counts, not the centre.
  g.world->GetScene().FindById(10)->GetTransform().SetPosition(kShutterAt + Vec3{-1.05f, -1, 0});
  Step(*g.world);
  ASSERT_TRUE(g.shutter->isEscape_Co);
  // The flag went up during the frame just stepped, so the clock is taken back by that frame.
  const double start = g.world->GetTime().GameTime() - EscapeTest::kFrame;
  int frames = 0;
  while (g.world->GetScene().Name() != "MainMenu" && frames++ < 600) Step(*g.world);
  EXPECT_NEAR(g.world->GetTime().GameTime() - start, 1.5, EscapeTest::kFrame * 1.01);
}

}  // namespace
