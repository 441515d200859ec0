/*
 * Drives rigid bodies through whole simulated scenes and compares where they end up with
 * hand-computed positions, speeds and contact counts. Each test builds a JSON scene, looks up its
 * entities by name, changes transforms or calls the rigid body, and then advances the world, since
 * most effects show only after a step. Kinematic bodies take their pose from the entity's
 * transform, while dynamic ones write theirs back to it. Loading again replaces the scene, so
 * entity and component pointers have to be fetched after each load.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "physics_fixture.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

using namespace PhysicsTest;

namespace {

constexpr LayerMask kAll = LayerMask::All();

// The slab is 1 m thick and centred at y = -0.5, so its top is at y = 0 and a resting box has its
// centre at half its height. The recorder lets the contact test read the floor's side of each
// landing.
std::string Floor() { return Ent(100, "Floor", {0, -0.5f, 0}, Box({40, 1, 40}) + R"(, {"type": "ContactRecorder"})"); }

using BodyTest = PhysicsFixture;

TEST_F(BodyTest, KinematicBodiesFollowAMovingParent) {
  // A drawer sliding out along +X with an item lying in it, and an item put in later.
  Load(SceneJson({
      Ent(1, "Drawer", {0, 0, 0}, Body(R"("isKinematic": true)") + "," + Box({2, 0.2f, 2})),
      Ent(2, "Inside", {0, 0.5f, 0}, Body(R"("isKinematic": true)") + "," + Box({0.4f, 0.4f, 0.4f}), R"("parent": 1)"),
      Ent(3, "Later", {0, 0.5f, 0.6f}, Body(R"("isKinematic": true)") + "," + Box({0.4f, 0.4f, 0.4f})),
  }));
  Entity* drawer = Find("Drawer");
  // Looks straight down from y = 3 and names the topmost collider at that spot, or gives an empty
  // string on a miss. This asks the physics side where the bodies are, which the entity transforms
  // alone would not show.
  auto itemAt = [&](float x, float z) -> std::string {
    RaycastHit hit;
    return Physics::Raycast(world, Ray{{x, 3, z}, {0, -1, 0}}, 10, kAll, hit) ? hit.entity->Name() : "";
  };
  Step();
  EXPECT_EQ(itemAt(0, 0), "Inside");
  // The drawer is still at the origin here, so the item's local and world positions are the same
  // before and after the change of parent.
  Find("Later")->SetParent(drawer, true);
  for (int i = 1; i <= 30; ++i) {
    // After 30 frames the drawer is at x = 0.05 * 30 = 1.5 and covers x from 0.5 to 2.5. Only the
    // parent is moved; both items have to follow through the hierarchy.
    drawer->GetTransform().SetLocalPosition({0.05f * i, 0, 0});
    Step();
  }
  EXPECT_EQ(itemAt(1.5f, 0), "Inside");
  EXPECT_EQ(itemAt(1.5f, 0.6f), "Later");
  EXPECT_EQ(itemAt(2.3f, -0.8f), "Drawer");
  // This spot lay over the drawer at the start, when it covered x from -1 to 1. A hit here would
  // mean that a body was left behind at its old place.
  EXPECT_EQ(itemAt(-0.6f, 0.6f), "");
  // The entities themselves were never moved by physics.
  EXPECT_NEAR(Find("Inside")->GetTransform().LocalPosition().x, 0, 1e-6f);
}

TEST_F(BodyTest, MovingKinematicBodiesPushLooseOnes) {
  Load(SceneJson({
      Floor(),
      Ent(1, "Shutter", {0, 0.5f, 0}, Body(R"("isKinematic": true)") + "," + Box({0.2f, 1, 2})),
      Ent(2, "Crate", {1, 0.25f, 0}, Body() + "," + Box({0.5f, 0.5f, 0.5f})),
  }));
  Step(30);
  for (int i = 1; i <= 60; ++i) {
    // Steps of 0.05 m per frame amount to 3 m/s. Moving in small steps lets the shutter meet the
    // crate and push it, where one big jump could land beyond it.
    Find("Shutter")->GetTransform().SetPosition({0.05f * i, 0.5f, 0});
    Step();
  }
  // The shutter's face ended at x = 3.1: the crate is ahead of it, not inside or behind it.
  EXPECT_GT(Find("Crate")->GetTransform().Position().x, 3.1f + 0.2f);
}

TEST_F(BodyTest, DynamicBodiesFallAndWriteTheirPoseBack) {
  Load(SceneJson({
      Floor(),
      Ent(1, "Crate", {0, 3, 0}, Body() + "," + Box({1, 1, 1})),
      Ent(2, "Floating", {5, 3, 0}, Body(R"("useGravity": false)") + "," + Box({1, 1, 1})),
      Ent(3, "Held", {-5, 3, 0}, Body(R"("isKinematic": true)") + "," + Box({1, 1, 1})),
  }));
  // Two seconds are plenty: the crate drops 2.5 m, which takes about 0.7 s, and then has time to
  // settle. The three boxes stand 5 m apart so that they cannot touch.
  Step(120);
  EXPECT_NEAR(Find("Crate")->GetTransform().Position().y, 0.5f, 0.03f);
  EXPECT_NEAR(Find("Floating")->GetTransform().Position().y, 3, 1e-4f);
  EXPECT_NEAR(Find("Held")->GetTransform().Position().y, 3, 1e-6f);
  // Released: a kinematic lock falls; made kinematic again it stays where it is.
  auto* held = Find("Held")->GetComponent<Rigidbody>();
  held->SetKinematic(false);
  Step(120);
  EXPECT_NEAR(Find("Held")->GetTransform().Position().y, 0.5f, 0.03f);
  auto* crate = Find("Crate")->GetComponent<Rigidbody>();
  crate->SetPosition({0, 3, 0});
  // A tenth of a second is far too short to reach the floor, so the crate is caught in mid-air
  // when it turns kinematic.
  Step(6);
  crate->SetKinematic(true);
  float y = Find("Crate")->GetTransform().Position().y;
  EXPECT_LT(y, 3.0f);
  Step(30);
  // Exact equality is meant: a kinematic body must not keep any of the falling speed it had before
  // the switch.
  EXPECT_FLOAT_EQ(Find("Crate")->GetTransform().Position().y, y);
  // Gravity switched on later.
  Find("Floating")->GetComponent<Rigidbody>()->SetUseGravity(true);
  Step(120);
  EXPECT_NEAR(Find("Floating")->GetTransform().Position().y, 0.5f, 0.03f);
}

TEST_F(BodyTest, ImpulsesForcesAndVelocity) {
  Load(SceneJson({Ent(1, "Puck", {0, 5, 0}, Body(R"("mass": 2, "useGravity": false, "angularDrag": 0)") + "," + Box({1, 1, 1}))}));
  auto* rb = Find("Puck")->GetComponent<Rigidbody>();
  // With a mass of 2, an impulse of 10 gives 10 / 2 = 5 and a force gives 10 / 2 * 0.02 = 0.1. The
  // other two modes ignore mass: a velocity change gives 10 and an acceleration 10 * 0.02 = 0.2.
  struct Case {
    ForceMode mode;
    float expectedSpeed;  // after one fixed step of 0.02 s, from rest, a push of 10 N or 10 N s
  };
  for (Case c : {Case{ForceMode::Impulse, 5}, Case{ForceMode::VelocityChange, 10}, Case{ForceMode::Force, 0.1f},
                 Case{ForceMode::Acceleration, 0.2f}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // The cases share one body, so both speeds are cleared to make each push start from rest.
    rb->SetVelocity({});
    rb->SetAngularVelocity({});
    rb->AddForce({10, 0, 0}, c.mode);
    // Calls the physics step directly rather than stepping a frame, so that exactly one fixed step
    // of known length passes between push and reading.
    world.GetOrAddSystem<PhysicsWorld>().FixedStep(0.02f);
    EXPECT_NEAR(rb->Velocity().x, c.expectedSpeed, 1e-3f);
    // A continuous force lasts one step only.
    world.GetOrAddSystem<PhysicsWorld>().FixedStep(0.02f);
    // A force that was still acting would have doubled the speed by now, for example from 0.1 to
    // 0.2. For the two instant modes this shows that the speed is kept.
    EXPECT_NEAR(rb->Velocity().x, c.expectedSpeed, 1e-3f);
  }
  rb->SetVelocity({0, 0, 3});
  Vec3 before = Find("Puck")->GetTransform().Position();
  Step(60);
  // Sixty frames make one second, so 3 m/s covers 3 m. The tolerance of 0.06 m is the distance
  // covered in one fixed step of 0.02 s.
  EXPECT_NEAR(Find("Puck")->GetTransform().Position().z - before.z, 3, 0.06f);
  // Off the centre an impulse also spins the body.
  rb->SetVelocity({});
  rb->AddForceAtPosition({0, 0, 1}, Find("Puck")->GetTransform().Position() + Vec3(0.5f, 0, 0), ForceMode::Impulse);
  // The push along Z acts 0.5 m out along X, so the torque is about the Y axis. The absolute value
  // leaves the sense of rotation open, and the spin is read without a step in between.
  EXPECT_GT(std::fabs(rb->AngularVelocity().y), 0.1f);
}

TEST_F(BodyTest, EveryPushWakesABodyThatHasLongBeenAtRest) {
  struct Case {
    const char* name;
    std::function<void(Rigidbody&)> push;  // empty: the kinematic shutter moves into it
  };
  const Vec3 sideways{3, 0, 0};
  // The first two rows are scaled by 200 because a continuous push acts for a single step, while
  // the others change the speed at once.
  const Case cases[] = {
      {"force", [&](Rigidbody& rb) { rb.AddForce(sideways * 200.0f); }},
      {"acceleration", [&](Rigidbody& rb) { rb.AddForce(sideways * 200.0f, ForceMode::Acceleration); }},
      {"impulse", [&](Rigidbody& rb) { rb.AddForce(sideways, ForceMode::Impulse); }},
      {"velocity change", [&](Rigidbody& rb) { rb.AddForce(sideways, ForceMode::VelocityChange); }},
      {"impulse off the centre",
       [&](Rigidbody& rb) { rb.AddForceAtPosition(sideways, rb.GetTransform().Position() + Vec3(0, 0.2f, 0), ForceMode::Impulse); }},
      {"velocity", [&](Rigidbody& rb) { rb.SetVelocity(sideways); }},
      {"torque", [&](Rigidbody& rb) { rb.AddTorque({0, 5, 0}, ForceMode::Impulse); }},
      {"spin", [&](Rigidbody& rb) { rb.SetAngularVelocity({0, 5, 0}); }},
      {"kinematic body", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(SceneJson({
        Floor(),
        Ent(1, "Shutter", {-1, 0.5f, 0}, Body(R"("isKinematic": true)") + "," + Box({0.2f, 1, 2})),
        Ent(2, "Crate", {0, 0.25f, 0}, Body(R"("mass": 0.5)") + "," + Box({0.5f, 0.5f, 0.5f})),
    }));
    // Looked up inside the loop because each case loads a fresh scene, which also keeps one push
    // from influencing the next.
    Entity* crate = Find("Crate");
    auto* rb = crate->GetComponent<Rigidbody>();
    Step(240);
    // Without this the test would prove nothing: a body that never fell asleep needs no waking.
    ASSERT_TRUE(rb->IsSleeping());
    const Vec3 at = crate->GetTransform().Position();
    const Quat facing = crate->GetTransform().Rotation();
    if (c.push) {
      c.push(*rb);
      // The push itself has to wake the body, before any step runs.
      EXPECT_FALSE(rb->IsSleeping());
      Step(30);
    } else {
      // The shutter's face starts at x = -0.9 and the crate's near side is at -0.25, so they meet
      // at about frame 13 and the rest of the way is pushing.
      for (int i = 1; i <= 30; ++i) {
        Find("Shutter")->GetTransform().SetPosition({-1 + 0.05f * i, 0.5f, 0});
        Step();
      }
    }
    float moved = Distance(crate->GetTransform().Position(), at);
    // Zero means no turn. The absolute value is needed because a quaternion and its negative
    // describe the same rotation; 0.01 corresponds to about 16 degrees.
    float turned = 1 - std::fabs(Dot(crate->GetTransform().Rotation(), facing));
    // Either change is enough, since torque and spin turn the crate about its own centre and need
    // not shift it.
    EXPECT_TRUE(moved > 0.05f || turned > 0.01f) << "moved " << moved << " turned " << turned;
  }
}

TEST_F(BodyTest, ContinuousDetectionStopsFastBodiesAtThinWalls) {
  struct Case {
    int mode;
    bool stopped;
  };
  for (Case c : {Case{0, false}, Case{1, true}}) {
    SCOPED_TRACE(c.mode);
    Load(SceneJson({
        Ent(1, "Wall", {0, 0, 5}, Box({10, 10, 0.1f})),
        Ent(2, "Shell", {0, 0, 0}, Body(R"("useGravity": false, "collisionDetection": )" + std::to_string(c.mode)) +
                                       R"(, {"type": "SphereCollider", "fields": {"radius": 0.05}})"),
    }));
    Find("Shell")->GetComponent<Rigidbody>()->SetVelocity({0, 0, 150});
    // At 150 m/s the shell covers 2.5 m per frame, far more than the wall's 0.1 m, so checking end
    // positions alone can miss the wall. In 0.2 s it would reach z = 30 unhindered.
    Step(12);
    EXPECT_EQ(Find("Shell")->GetTransform().Position().z < 5, c.stopped);
  }
}

TEST_F(BodyTest, ContactBeginsOncePerLanding) {
  Load(SceneJson({
      Floor(),
      Ent(1, "Can", {0, 1, 0}, Body() + "," + Box({0.3f, 0.3f, 0.3f}) + R"(, {"type": "ContactRecorder"})"),
      Ent(2, "Resting", {3, 0.15f, 0}, Body(R"("isKinematic": true)") + "," + Box({0.3f, 0.3f, 0.3f}) +
                                           R"(, {"type": "ContactRecorder"})"),
      // A body whose collider sits on a child: both entities hear the landing.
      Ent(3, "Crate", {-3, 1, 0}, Body() + R"(, {"type": "ContactRecorder"})"),
      Ent(4, "Panel", {0, 0, 0}, Box({0.5f, 0.5f, 0.5f}) + R"(, {"type": "ContactRecorder"})", R"("parent": 3)"),
  }));
  auto* can = Find("Can")->GetComponent<ContactRecorder>();
  auto* floor = Find("Floor")->GetComponent<ContactRecorder>();
  Step(120);
  EXPECT_EQ(can->count, 1);
  EXPECT_EQ(floor->count, 2);  // the can and the crate
  EXPECT_EQ(can->last.entity, Find("Floor"));
  EXPECT_EQ(can->last.rigidbody, nullptr);
  std::vector<std::string> landed = floor->others;
  // Sorted so that the test does not depend on which of the two lands first.
  std::sort(landed.begin(), landed.end());
  EXPECT_EQ(landed, (std::vector<std::string>{"Can", "Panel"}));
  // The rigid body of a collider on a child is its parent's.
  EXPECT_EQ(floor->last.rigidbody, floor->last.entity->GetComponentInParent<Rigidbody>());
  // The comparison above would also hold if both sides were null, so this rules that out.
  EXPECT_NE(floor->last.rigidbody, nullptr);
  // The normal points towards the entity that receives the event: up for the can, down for the
  // floor.
  EXPECT_GT(can->last.normal.y, 0.9f);
  EXPECT_LT(floor->last.normal.y, -0.9f);
  EXPECT_LT(can->last.relativeVelocity.y, 0.0f);
  EXPECT_NEAR(can->last.point.y, 0, 0.05f);
  // It touches the floor from the start, but a kinematic body against a static collider reports no
  // contact.
  EXPECT_EQ(Find("Resting")->GetComponent<ContactRecorder>()->count, 0);
  EXPECT_EQ(Find("Crate")->GetComponent<ContactRecorder>()->count, 1);
  EXPECT_EQ(Find("Panel")->GetComponent<ContactRecorder>()->count, 1);
  // The body's entity has no collider of its own, so the event names the child's.
  EXPECT_EQ(Find("Crate")->GetComponent<ContactRecorder>()->last.thisCollider->GetEntity().Name(), "Panel");
  // Lifted and dropped again: one more.
  Find("Can")->GetComponent<Rigidbody>()->SetPosition({0, 1, 0});
  Step(120);
  EXPECT_EQ(can->count, 2);
  EXPECT_EQ(floor->count, 3);
  // A script that is switched off hears nothing.
  can->SetEnabled(false);
  Find("Can")->GetComponent<Rigidbody>()->SetPosition({0, 1, 0});
  Step(120);
  EXPECT_EQ(can->count, 2);
  // The landing still happens and the floor still hears it; only the disabled script is left out.
  EXPECT_EQ(floor->count, 4);
}

}  // namespace
