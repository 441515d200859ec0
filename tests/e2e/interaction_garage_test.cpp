// The real level in Practice, headless, played through input only: the player gathers the four
// bomb parts and fits each into the bomb, arms it with the bomb code, carries it to the garage
// shutter, sets it there, waits for the blast and leaves through the broken shutter. Three seeds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/escape/csgo_escape.h"
#include "game/escape/garage_shutter.h"
#include "route_player.h"

namespace {

using namespace Com::Vostrane::Player;
using Platform::Vec3;

class InteractionGarage : public ::testing::TestWithParam<uint64_t> {};

TEST_P(InteractionGarage, BuildTheBombBlowTheShutterAndLeave) {
  Route::RoutePlayer p(GetParam());
  ASSERT_TRUE(p.Ready());
  // HX_ROUTE_RECORD=DIR keeps each seed's input for a replay in the game.
  if (const char* dir = std::getenv("HX_ROUTE_RECORD")) {
    EXPECT_TRUE(p.RecordTo(std::string(dir) + "/garage_" + std::to_string(GetParam()) + ".jsonl"));
  }
  ASSERT_TRUE(p.WaitForIntro()) << p.Why();
  auto* bomb = p.Scene().FindFirst<CSGO_Escape>();
  auto* shutter = p.Scene().FindFirst<Garage_Shutter>();
  ASSERT_NE(bomb, nullptr);
  ASSERT_NE(shutter, nullptr);
  Platform::Entity* bombEntity = &bomb->GetEntity();

  struct Part {
    const char* item;
    bool (CSGO_Escape::*fitted)() const;
  };
  const Part parts[] = {{"Battery", &CSGO_Escape::_Get_Battery}, {"Display", &CSGO_Escape::_Get_Display},
                        {"Keypad", &CSGO_Escape::_Get_Keypad}, {"Wire", &CSGO_Escape::_Get_Wire}};
  for (const Part& part : parts) {
    SCOPED_TRACE(part.item);
    ASSERT_TRUE(p.Fetch(part.item)) << p.Why();
    ASSERT_TRUE(p.Use(bombEntity, p.Centre(bombEntity), [&] { return (bomb->*part.fitted)(); })) << p.Why();
    p.Idle(5);
    EXPECT_EQ(p.Find(part.item), nullptr) << "the fitted part is used up";
  }
  p.Idle(2);
  ASSERT_TRUE(bomb->isCompleted);
  ASSERT_TRUE(p.Fetch("Bomb Code")) << p.Why();
  ASSERT_TRUE(p.Use(bombEntity, p.Centre(bombEntity), [&] { return bomb->isCode_Done; })) << p.Why();
  p.Idle(5);
  EXPECT_EQ(p.Find("Bomb Code"), nullptr);
  ASSERT_EQ(bombEntity->Tag(), "Pick_Up");

  // Carried in the hand to the shutter and set there.
  ASSERT_TRUE(p.Fetch("Bomb")) << p.Why();
  EXPECT_EQ(p.Controller()._HAND_OBJECT_NAME, "Bomb");
  Platform::Entity* shutterEntity = &shutter->GetEntity();
  ASSERT_TRUE(p.Use(shutterEntity, p.Centre(shutterEntity), [&] { return shutter->is_Set; })) << p.Why();
  p.Idle(2);
  EXPECT_TRUE(p.Hand().isHand_Empty);
  EXPECT_LT(Platform::Distance(bombEntity->GetTransform().Position(), shutter->_Bomb_Position), 0.01f);

  int frames = 0;
  while (!shutter->isBlast_Done && frames < 60 * 20) {
    p.Step();
    ++frames;
  }
  ASSERT_TRUE(shutter->isBlast_Done);
  p.Idle(2);
  if (!shutter->isEscape_Co) {
    ASSERT_TRUE(p.WalkInto(shutter->GetTransform().Position(), shutter->_Box_Size,
                           [shutter] { return shutter->isEscape_Co; }))
        << p.Why();
  }
  frames = 0;
  while (p.InLevel() && frames < 60 * 20) {
    p.Step();
    ++frames;
  }
  EXPECT_EQ(p.World().GetScene().Name(), "MainMenu") << p.World().LastError();
}

INSTANTIATE_TEST_SUITE_P(Seeds, InteractionGarage, ::testing::Values(11u, 23u, 37u));

}  // namespace
