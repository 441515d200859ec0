/*
 * Places a player with a child camera before two doors and asks the toggle component to act on
 * what the camera faces. ToggleInView reports whether it found a door, and a hit flips that door's
 * isDoor_Open request. Moving the player carries the camera along, which is how the test changes
 * the door in view.
 */
#include <gtest/gtest.h>

#include "game/game_types.h"
#include "game/house/debug_door_toggle.h"
#include "game/house/door.h"
#include "platform/core/world.h"

namespace {

using Com::Vostrane::Environmet::Debug_Door_Toggle;
using Com::Vostrane::Environmet::Door;

// A camera looking along +Z at a door 1.5 m away; a second door stands beyond reach.
const char* kScene = R"({"entities": [
  {"id": 1, "name": "Player", "layer": "Player", "components": [{"type": "Debug_Door_Toggle",
     "fields": {"Reach": 2.5, "l_Interactable": ["Default", "Door"]}}]},
  {"id": 2, "name": "Main Camera", "tag": "MainCamera", "parent": 1, "position": [0, 1.6, 0],
   "components": [{"type": "Camera"}]},
  {"id": 3, "name": "Near Door", "layer": "Door", "position": [-0.6, 0, 1.5], "components": [
     {"type": "Door", "fields": {"Door_Open_Rotation": [0, 90, 0], "Door_Open_Red_Rotation": [0, -90, 0],
                                 "Door_Open_Timer": 0.5, "DoorRed": {"entity": 3}, "DoorAreaSize": [0.5, 1, 0.5],
                                 "l_Player": ["Player"]}},
     {"type": "AudioSource"},
     {"type": "BoxCollider", "fields": {"size": [1.2, 2.2, 0.06], "center": [0.6, 1.1, 0]}}]},
  {"id": 4, "name": "Far Door", "layer": "Door", "position": [2.4, 0, 4], "components": [
     {"type": "Door", "fields": {"DoorRed": {"entity": 4}, "l_Player": ["Player"]}},
     {"type": "AudioSource"},
     {"type": "BoxCollider", "fields": {"size": [1.2, 2.2, 0.06], "center": [0.6, 1.1, 0]}}]}
]})";

// The near door's collider is centred on x = 0 with its front face at z = 1.47, inside the reach
// of 2.5. The far door's is centred on x = 3 with its face at z = 3.97, so from x = 3 it is
// straight ahead but too far, and the near door, ending at x = 0.6, is out of the way.
TEST(DebugDoorToggle, TogglesTheDoorInViewWithinReachOnly) {
  Com::Vostrane::RegisterGameTypes();
  Platform::World world;
  ASSERT_TRUE(world.LoadSceneFromText(kScene, "toggle.json")) << world.LastError();
  world.Step(1.0f / 60);
  auto* toggle = world.GetScene().FindFirst<Debug_Door_Toggle>();
  auto* near = world.GetScene().FindByName("Near Door")->GetComponent<Door>();
  ASSERT_TRUE(toggle && near);
  EXPECT_TRUE(toggle->ToggleInView());
  EXPECT_TRUE(near->isDoor_Open);
  // No frame passes between the two calls, so the door has not begun to swing and is still in view
  // for the second.
  EXPECT_TRUE(toggle->ToggleInView());
  EXPECT_FALSE(near->isDoor_Open);
  // Turned towards the far door: it is there, but out of reach.
  world.GetScene().FindByName("Player")->GetTransform().SetPosition({3, 0, 0});
  world.Step(1.0f / 60);
  EXPECT_FALSE(toggle->ToggleInView());
  EXPECT_FALSE(world.GetScene().FindByName("Far Door")->GetComponent<Door>()->isDoor_Open);
}

}  // namespace
