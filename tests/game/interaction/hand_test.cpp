/*
 * Follows pickable items through their whole life: lying on a surface, taken into the hand, held,
 * thrown and settled again. Key presses go through the fixture's ray, controller and hand, and the
 * tests read the item's parent, its rigidbody settings and the names the hand and controller
 * report. The parent tells the state: the hand while held, none while in flight, and the
 * supporting surface or an ancestor of it once at rest. The later tests need no keys and watch
 * single rules over many frames, such as the return of a fallen item or riding along with a
 * drawer.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/house/cabinet_controller.h"
#include "game/interaction/controll_object.h"
#include "game/interaction/hand_object_position.h"
#include "interaction_fixture.h"
#include "platform/animation/particle_system.h"
#include "platform/physics/rigidbody.h"

using namespace InteractionTest;
using Com::Vostrane::Player::Controll_Object;
using Platform::Entity;
using Platform::Key;
using Platform::Rigidbody;
using Platform::Vec3;

namespace {

// A saw lying on a shelf in the view's centre (1.2 m ahead, the shelf's top just below eye
// height), with its hold pose.
const char* kPose = R"(, {"type": "Hand_Object_Position", "fields": {"_Position_Value": [0.05, 0.02, 0.1],
    "_Rotation_Value": [0, 0.7071068, 0, 0.7071068]}})";
// The shelf's top is at 1.0 + 0.45 = 1.45, where the underside of the saw's box lies too (1.5 -
// 0.05). The item's downward ray of 0.1 from its centre therefore reaches the shelf. The marker
// gets id 101, and kPose starts with a comma because Item appends it directly after its last
// component.
std::string SawOnShelf() {
  return R"({"id": 90, "name": "Shelf", "layer": "Interactable", "position": [0, 1.0, 1.2],
      "components": [{"type": "BoxCollider", "fields": {"size": [1, 0.9, 0.6]}}]},
    )" + Item(100, "Saw", {0, 1.5f, 1.2f}, 0, kPose);
}

Controll_Object* ItemScript(Fixture& f, int id) { return f.On<Controll_Object>(id); }

}  // namespace

TEST(HandTest, PicksUpNamesHoldsAndDrops) {
  Fixture f = Load(SawOnShelf());
  Entity* saw = f.E(100);
  auto* item = ItemScript(f, 100);
  auto* marker = f.On<Platform::ParticleSystem>(101);
  // Lying free: marked, stuck to the shelf (frozen, its child).
  EXPECT_TRUE(item->isSet_Parent_To_Cabinet);
  EXPECT_TRUE(marker->IsPlaying());
  EXPECT_EQ(saw->Parent(), f.E(90));
  EXPECT_TRUE(saw->GetComponent<Rigidbody>()->IsKinematic());
  // If the ray rested on the shelf instead, F would not pick anything up and the checks that
  // follow would mislead.
  ASSERT_EQ(f.ray->Read_Hited(), saw);
  EXPECT_EQ(f.On<Platform::TextLabel>(kInfo)->Text(), "Saw");

  f.Press(Key::F);
  EXPECT_EQ(saw->Parent(), f.E(kHand));
  EXPECT_FALSE(item->isSet_Parent_To_Cabinet);
  // Not named yet: the hand identifies it first, then copies the name a frame later.
  EXPECT_EQ(f.hand->Hand_Object_Name, "");
  f.Release(Key::F);
  f.Idle(2);
  EXPECT_EQ(f.hand->Hand_Object_Name, "Saw");
  EXPECT_FALSE(f.hand->isHand_Empty);
  EXPECT_EQ(f.cm->_HAND_OBJECT_NAME, "Saw");
  EXPECT_TRUE(f.Shown(kDropKey));
  EXPECT_FALSE(marker->IsPlaying());
  // Held in its pose, frozen.
  EXPECT_LT(Platform::Distance(saw->GetTransform().LocalPosition(), Vec3{0.05f, 0.02f, 0.1f}), 1e-5f);
  // The pose's quaternion has sin 45° in y and cos 45° in w, which is a turn of 90 degrees about
  // y.
  EXPECT_LT(Platform::AngleBetween(saw->GetTransform().LocalRotation(), Platform::Quat::Euler(0, 90, 0)), 0.01f);
  auto* rb = saw->GetComponent<Rigidbody>();
  EXPECT_TRUE(rb->IsKinematic());
  EXPECT_FALSE(rb->UseGravity());
  EXPECT_EQ(rb->GetCollisionDetection(), Platform::CollisionDetection::Discrete);

  // Drop: thrown along its own forward axis (turned 90 degrees in the hand: world +x).
  f.Press(Key::G);
  EXPECT_EQ(saw->Parent(), nullptr);
  EXPECT_EQ(f.hand->Hand_Object_Name, "");
  EXPECT_TRUE(item->isSet_Parent_To_Cabinet);
  EXPECT_FALSE(rb->IsKinematic());
  EXPECT_TRUE(rb->UseGravity());
  EXPECT_EQ(rb->GetCollisionDetection(), Platform::CollisionDetection::Continuous);
  f.Release(Key::G);
  EXPECT_GT(rb->Velocity().x, 1.0f);  // impulse 1 on 0.5 kg: 2 m/s
  EXPECT_TRUE(marker->IsPlaying());
  f.Idle(120);
  // On the floor, frozen there and the floor's child.
  EXPECT_TRUE(rb->IsKinematic());
  EXPECT_EQ(saw->Parent(), f.E(5));
  // The floor's top is at y 0 and the saw's box is 0.1 high, so its centre rests near 0.05.
  EXPECT_LT(saw->GetTransform().Position().y, 0.15f);
  EXPECT_GT(saw->GetTransform().Position().x, 0.5f);
  EXPECT_FALSE(f.Shown(kDropKey));
}

TEST(HandTest, PickingUpWhileHoldingThrowsTheHeldItemFirst) {
  Fixture f = Load(Held(200, "Wire") + ", " + SawOnShelf());
  ASSERT_EQ(f.hand->Hand_Object_Name, "Wire");
  Entity* wire = f.E(200);
  f.Press(Key::F);
  EXPECT_EQ(wire->Parent(), nullptr);
  EXPECT_FALSE(wire->GetComponent<Rigidbody>()->IsKinematic());
  EXPECT_EQ(f.E(100)->Parent(), f.E(kHand));
  // Both the throw and the pick-up happen in the press frame, so the hand must never end it with
  // two children.
  ASSERT_EQ(f.E(kHand)->GetTransform().Children().size(), 1u);
  f.Release(Key::F);
  f.Idle(2);
  EXPECT_EQ(f.hand->Hand_Object_Name, "Saw");
  EXPECT_GT(wire->GetComponent<Rigidbody>()->Velocity().Length(), 0.5f);
}

TEST(HandTest, DropWithAnEmptyHandDoesNothing) {
  Fixture f = Load(SawOnShelf());
  f.Tap(Key::G);
  EXPECT_TRUE(f.hand->isHand_Empty);
  EXPECT_EQ(f.E(100)->Parent(), f.E(90));
  EXPECT_TRUE(f.E(100)->GetComponent<Rigidbody>()->IsKinematic());
}

TEST(HandTest, AnItemWithoutAHoldPoseSitsAtTheHandsOrigin) {
  Fixture f = Load(Held(200, "Wire"));
  Entity* wire = f.E(200);
  // Moves the item on purpose: the hand has to put it back within a frame, so setting the pose
  // just once at the start would not pass.
  wire->GetTransform().SetLocalPosition({0.3f, 0.1f, 0});
  f.Idle(1);
  EXPECT_EQ(wire->GetTransform().LocalPosition(), Vec3{});
  EXPECT_LT(Platform::AngleBetween(wire->GetTransform().LocalRotation(), Platform::Quat::Identity()), 1e-4f);
}

TEST(HandTest, AnItemThatFallsOutOfTheWorldComesBack) {
  // Beside the floor's edge, nothing below it.
  const Vec3 start{30, 2, 0};
  Fixture f = Load(Item(100, "Saw", start));
  Entity* saw = f.E(100);
  float lowest = 1e9f;
  bool back = false;
  for (int i = 0; i < 60 * 8 && !back; ++i) {
    f.Idle(1);
    const float y = saw->GetTransform().Position().y;
    lowest = std::min(lowest, y);
    // The saw also passes this distance check before it has fallen, so the return counts only
    // after it has been below -39.
    back = lowest < -39 && Platform::Distance(saw->GetTransform().Position(), start) < 0.05f;
  }
  EXPECT_TRUE(back) << "lowest height " << lowest;
  // The speed gained in the fall must not survive the return, or the saw would shoot off again.
  EXPECT_LT(saw->GetComponent<Rigidbody>()->Velocity().Length(), 0.5f);
}

TEST(HandTest, AnItemInADrawerRidesWithIt) {
  Fixture f = Load(R"({"id": 90, "name": "Drawer", "layer": "Interactable", "position": [3, 0.5, 0],
      "components": [{"type": "BoxCollider", "fields": {"size": [0.8, 0.2, 0.6]}},
                     {"type": "Rigidbody", "fields": {"isKinematic": true}},
                     {"type": "Cabinet_Controller", "fields": {"_Open_Value": [3, 0.5, 0.5]}}]},
    )" + Item(100, "Saw", {3, 0.66f, 0}));
  // The saw starts 1 cm above the drawer's top (0.61 over 0.6) and gets half a second to settle
  // and become its child.
  f.Idle(30);
  Entity* saw = f.E(100);
  ASSERT_EQ(saw->Parent(), f.E(90));
  const Vec3 before = saw->GetTransform().Position();
  // Set directly, as the drawer stands out of the camera's view. _Open_Value then moves it from z
  // 0 to 0.5, and the saw must cover the same distance.
  f.On<Com::Vostrane::Environmet::Cabinet_Controller>(90)->isOpen = true;
  f.Idle(40);
  const Vec3 after = saw->GetTransform().Position();
  EXPECT_NEAR(after.z - before.z, 0.5f, 0.02f);
  EXPECT_NEAR(after.y, before.y, 0.01f);
}

TEST(HandTest, AnItemOnAStretchedBoxRidesWithAnEvenlyScaledParent) {
  // A table top made by scaling a box: the item is not made its child (it would shear).
  Fixture f = Load(R"({"id": 80, "name": "Room"}, {"id": 90, "name": "Table", "parent": 80, "layer": "Interactable",
      "position": [3, 0.4, 0], "scale": [2, 0.8, 1], "components": [{"type": "BoxCollider"}]},
    )" + Item(100, "Saw", {3, 0.88f, 0}));
  f.Idle(30);
  // The table is scaled 2, 0.8 and 1, so the saw goes to the table's own parent, whose scale is
  // even, and keeps its size exactly.
  EXPECT_EQ(f.E(100)->Parent(), f.E(80));
  EXPECT_EQ(f.E(100)->GetTransform().LossyScale(), (Vec3{1, 1, 1}));
}
