#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "platform/physics/character_body.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

using namespace PhysicsTest;

namespace {

// Walks the body the way the player's movement does: constant speed, a small downward speed
// while grounded, falling speed growing otherwise; pushes loose bodies it runs into.
class Walker : public Script {
 public:
  void Update() override {
    auto* body = GetEntity().GetComponent<CharacterBody>();
    float dt = GetWorld().GetTime().DeltaTime();
    gravity = body->IsGrounded() ? -2.0f : gravity - 9.81f * dt;
    flags = body->Move({velocity.x * dt, gravity * dt, velocity.z * dt});
    allFlags |= flags;
  }
  void OnControllerHit(const ControllerHit& h) override {
    hits.push_back(h);
    if (flags == kCollisionBelow || !h.rigidbody || h.rigidbody->IsKinematic()) return;
    h.rigidbody->AddForceAtPosition(GetEntity().GetComponent<CharacterBody>()->Velocity() * 0.1f, h.point,
                                    ForceMode::Impulse);
  }
  Vec3 velocity;
  float gravity = 0;
  CollisionFlags flags = 0;
  CollisionFlags allFlags = 0;
  std::vector<ControllerHit> hits;
};

std::string Floor() { return Ent(100, "Floor", {0, -0.5f, 0}, Box({60, 1, 60})); }
std::string Player(Vec3 feet, const std::string& shape = R"("center": [0, 1, 0], "height": 2, "radius": 0.5,
                                                       "stepOffset": 0.35, "slopeLimit": 45, "skinWidth": 0.02)") {
  return Ent(1, "Player", feet, R"({"type": "CharacterBody", "fields": {)" + shape + R"(}}, {"type": "Walker"})",
             R"("tag": "Player", "layer": 8)");
}
// The house's player: a thinner capsule with a wider skin.
const char* kHouseShape =
    R"("center": [0, 0.85, 0], "height": 1.7, "radius": 0.32, "stepOffset": 0.3, "slopeLimit": 45, "skinWidth": 0.04)";

class CharacterTest : public PhysicsFixture {
 protected:
  void SetUp() override {
    PhysicsFixture::SetUp();
    TypeRegistry::Global().RegisterComponent<Walker>("Walker");
  }
  void LoadWith(Vec3 feet, std::vector<std::string> more, const std::string& shape = "") {
    more.push_back(Floor());
    more.push_back(shape.empty() ? Player(feet) : Player(feet, shape));
    Load(SceneJson(more));
    walker = Find("Player")->GetComponent<Walker>();
    body = Find("Player")->GetComponent<CharacterBody>();
  }
  Vec3 Feet() { return Find("Player")->GetTransform().Position(); }
  Walker* walker = nullptr;
  CharacterBody* body = nullptr;
};

TEST_F(CharacterTest, FallsLandsAndStaysOnTheFloor) {
  LoadWith({0, 3, 0}, {});
  Step(30);
  EXPECT_FALSE(body->IsGrounded());
  EXPECT_LT(body->Velocity().y, -3.0f);
  Step(90);
  EXPECT_TRUE(body->IsGrounded());
  EXPECT_EQ(walker->flags, kCollisionBelow);
  EXPECT_NEAR(Feet().y, 0.02f, 0.015f);
  // Standing for a long while never sinks.
  for (int i = 0; i < 600; ++i) {
    Step();
    ASSERT_GT(Feet().y, 0.0f) << "frame " << i;
  }
  EXPECT_NEAR(body->Velocity().y, 0, 1e-3f);
  // Others see the capsule on its layer: the enemy's sphere check and a look ray.
  EXPECT_TRUE(Physics::CheckSphere(world, {0, 1, 2}, 1.6f, LayerMask(1u << 8)));
  EXPECT_FALSE(Physics::CheckSphere(world, {0, 1, 2}, 1.4f, LayerMask(1u << 8)));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(world, Ray{{0, 1, 5}, {0, 0, -1}}, 10, LayerMask::All(), hit));
  EXPECT_EQ(hit.entity, Find("Player"));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-2f);
}

TEST_F(CharacterTest, SlidesAlongWallsAndIntoCorners) {
  // A wall whose face is at x = 2, and a second one at z = 2 for the corner.
  LoadWith({0, 0, 0}, {Ent(2, "WallX", {2.5f, 1, 0}, Box({1, 4, 40}))});
  walker->velocity = {3, 0, 3};
  Step(60);
  EXPECT_NEAR(Feet().x, 1.5f, 0.03f);
  EXPECT_LE(Feet().x, 1.5f + 1e-4f);
  EXPECT_NEAR(Feet().z, 3.0f, 0.15f);
  EXPECT_TRUE(walker->allFlags & kCollisionSides);
  bool touchedWall = false;
  for (const ControllerHit& h : walker->hits)
    if (h.entity == Find("WallX")) {
      touchedWall = true;
      EXPECT_NEAR(h.normal.x, -1, 1e-2f);
      EXPECT_NEAR(h.point.x, 2, 1e-2f);
      EXPECT_GT(h.moveDirection.x, 0.5f);
      EXPECT_EQ(h.rigidbody, nullptr);
    }
  EXPECT_TRUE(touchedWall);

  LoadWith({0, 0, 0}, {Ent(2, "WallX", {2.5f, 1, 0}, Box({1, 4, 40})), Ent(3, "WallZ", {0, 1, 2.5f}, Box({40, 4, 1}))});
  walker->velocity = {3, 0, 2};
  for (int i = 0; i < 120; ++i) {
    Step();
    ASSERT_LE(Feet().x, 1.5f + 1e-4f) << "frame " << i;
    ASSERT_LE(Feet().z, 1.5f + 1e-4f) << "frame " << i;
  }
  EXPECT_NEAR(Feet().x, 1.5f, 0.03f);
  EXPECT_NEAR(Feet().z, 1.5f, 0.03f);
}

TEST_F(CharacterTest, ClimbsStepsUpToTheStepOffset) {
  struct Case {
    float step;
    bool climbs;
  };
  for (Case c : {Case{0.3f, true}, Case{0.6f, false}}) {
    SCOPED_TRACE("step " + Num(c.step));
    // The step's face at x = 2.
    LoadWith({0, 0, 0}, {Ent(2, "Step", {5, c.step * 0.5f, 0}, Box({6, c.step, 6}))});
    walker->velocity = {3, 0, 0};
    Step(90);
    if (c.climbs) {
      EXPECT_NEAR(Feet().y, c.step + 0.02f, 0.02f);
      EXPECT_GT(Feet().x, 3.5f);
      EXPECT_TRUE(body->IsGrounded());
    } else {
      EXPECT_NEAR(Feet().y, 0.02f, 0.02f);
      EXPECT_NEAR(Feet().x, 1.5f, 0.03f);
    }
  }
}

TEST_F(CharacterTest, KeepsAConstantHeightWalkingOnFlatFloors) {
  struct Case {
    const char* name;
    std::string shape;
    std::string floor;  // empty: the box floor alone
    float floorY;
  };
  const Case cases[] = {
      {"box floor", "", "", 0},
      {"house player", kHouseShape, "", 0},
      {"house player on tiles", kHouseShape,
       Ent(2, "Tiles", {0, 0.5f, 0}, R"({"type": "TestMesh", "fields": {"grid": 10}}, {"type": "MeshCollider"})"),
       0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> more;
    if (!c.floor.empty()) more.push_back(c.floor);
    // Placed as the house places its player: closer to the floor than its skin.
    LoadWith({-6, c.floorY + 0.01f, -4}, more, c.shape);
    Step(30);
    ASSERT_TRUE(body->IsGrounded());
    const float restY = c.floorY + body->SkinWidth();
    // Standing, starting off, walking, running and stopping again: always at the same height.
    const Vec3 speeds[] = {{0, 0, 0}, {2.2f, 0, 0.3f}, {4.2f, 0, 1}, {-1.1f, 0, 2}, {0, 0, 0}};
    float last = Feet().y;
    EXPECT_NEAR(last, restY, 2e-3f);
    int frame = 0;
    for (Vec3 v : speeds) {
      walker->velocity = v;
      for (int i = 0; i < 40; ++i, ++frame) {
        Step();
        float y = Feet().y;
        ASSERT_NEAR(y, last, 1e-3f) << "frame " << frame;
        ASSERT_TRUE(body->IsGrounded()) << "frame " << frame;
        last = y;
      }
    }
    EXPECT_NEAR(last, restY, 2e-3f);
  }
}

TEST_F(CharacterTest, RisesOnceOntoAStep) {
  for (const std::string& shape : {std::string(), std::string(kHouseShape)}) {
    SCOPED_TRACE(shape.empty() ? "test player" : "house player");
    // A 0.3 m step whose face is at x = 2.
    LoadWith({0, 0, 0.3f}, {Ent(2, "Step", {5, 0.15f, 0}, Box({6, 0.3f, 6}))}, shape);
    Step(30);
    float last = Feet().y;
    walker->velocity = {2.2f, 0, 0};
    int rises = 0;
    bool rising = false;
    for (int i = 0; i < 120; ++i) {
      Step();
      float y = Feet().y;
      // Never down again, and up in one go (a climb over consecutive frames counts once).
      ASSERT_GT(y, last - 1e-3f) << "frame " << i;
      bool up = y > last + 1e-3f;
      if (up && !rising) ++rises;
      rising = up;
      last = y;
    }
    EXPECT_EQ(rises, 1);
    EXPECT_GT(Feet().x, 4);
    EXPECT_NEAR(Feet().y, 0.3f + body->SkinWidth(), 2e-3f);
    EXPECT_TRUE(body->IsGrounded());
  }
}

TEST_F(CharacterTest, StandsOnGentleSlopesAndCannotWalkUpSteepOnes) {
  struct Case {
    float degrees;
    bool walkable;
  };
  for (Case c : {Case{30, true}, Case{60, false}}) {
    SCOPED_TRACE("slope " + Num(c.degrees));
    LoadWith({0, 3, 0}, {Ent(2, "Ramp", {0, 0, 0}, Box({20, 1, 6}), R"("rotation": [0, 0, )" + Num(c.degrees) + "]")});
    Vec3 along = Quat::Euler(0, 0, c.degrees) * Vec3::Right();
    Vec3 uphill = Vec3(along.y > 0 ? 1.0f : -1.0f, 0, 0);
    Step(90);
    Vec3 landed = Feet();
    Step(60);
    if (c.walkable) {
      // Idle on it: no creeping down.
      EXPECT_TRUE(body->IsGrounded());
      EXPECT_LT(Distance(Feet(), landed), 0.01f);
    }
    walker->velocity = uphill * 3.0f;
    float y0 = Feet().y;
    Step(30);
    if (c.walkable) {
      EXPECT_GT(Feet().y - y0, 0.6f);
    } else {
      EXPECT_LT(Feet().y - y0, 0.1f);
    }
  }
}

TEST_F(CharacterTest, PushesLooseBoxesButNotKinematicOnes) {
  LoadWith({0, 0, 0}, {Ent(2, "Loose", {2, 0.5f, 0}, Body(R"("mass": 0.1)") + "," + Box({1, 1, 1})),
                       Ent(3, "Fixed", {2, 0.5f, 4}, Body(R"("isKinematic": true)") + "," + Box({1, 1, 1}))});
  walker->velocity = {3, 0, 0};
  Step(60);
  EXPECT_GT(Find("Loose")->GetTransform().Position().x, 2.3f);
  bool sawBody = false;
  for (const ControllerHit& h : walker->hits)
    if (h.entity == Find("Loose")) {
      sawBody = true;
      EXPECT_EQ(h.rigidbody, Find("Loose")->GetComponent<Rigidbody>());
      EXPECT_EQ(h.controller, body);
      EXPECT_GT(h.moveLength, 0);
    }
  EXPECT_TRUE(sawBody);
  // The kinematic one blocks the way instead.
  Find("Player")->GetTransform().SetPosition({0, 0, 4});
  Step(60);
  EXPECT_NEAR(Find("Fixed")->GetTransform().Position().x, 2, 1e-6f);
  EXPECT_NEAR(Feet().x, 1.0f, 0.03f);
}

TEST_F(CharacterTest, PushesLooseBoxesThatHaveLongBeenAtRest) {
  for (float mass : {0.1f, 1.0f, 2.0f}) {
    SCOPED_TRACE("mass " + Num(mass));
    LoadWith({0, 0, 0}, {Ent(2, "Loose", {2, 0.25f, 0}, Body(R"("mass": )" + Num(mass)) + "," + Box({0.5f, 0.5f, 0.5f}))},
             kHouseShape);
    auto* rb = Find("Loose")->GetComponent<Rigidbody>();
    Step(180);
    ASSERT_TRUE(rb->IsSleeping());
    // At the house's walking pace (slower than its skin per frame) the box goes ahead and the
    // walk is not held up by it.
    walker->velocity = {2.2f, 0, 0};
    Step(60);
    EXPECT_GT(Find("Loose")->GetTransform().Position().x, 2.5f);
    EXPECT_GT(Feet().x, 1.8f);
  }
}

TEST_F(CharacterTest, WalksSmoothlyOnATiledMeshFloorAndAlongAMeshWall) {
  // Floor tiles 2 m wide just above the box floor; a wall of tiles standing at x = 4.
  LoadWith({-6, 1, -6}, {Ent(2, "Tiles", {0, 0.5f, 0}, R"({"type": "TestMesh", "fields": {"grid": 10}}, {"type": "MeshCollider"})"),
                         Ent(3, "MeshWall", {4, 0.5f, 0}, R"({"type": "TestMesh", "fields": {"grid": 4}}, {"type": "MeshCollider"})",
                             R"("rotation": [0, 0, 90])")});
  Step(60);
  ASSERT_TRUE(body->IsGrounded());
  EXPECT_NEAR(Feet().y, 0.52f, 0.015f);
  walker->velocity = {4, 0, 1};
  for (int i = 0; i < 180; ++i) {
    Step();
    ASSERT_NEAR(Feet().y, 0.52f, 0.015f) << "frame " << i;
    ASSERT_LE(Feet().x, 3.5f + 1e-3f) << "frame " << i;
  }
  EXPECT_NEAR(Feet().x, 3.48f, 0.03f);
  EXPECT_NEAR(Feet().z, -3.0f, 0.1f);
}

TEST_F(CharacterTest, ItemsInItsOwnHandNeverBlockIt) {
  LoadWith({0, 0, 0}, {Ent(2, "Held", {0.2f, 1.2f, 0.45f}, Body(R"("isKinematic": true)") + "," + Box({0.3f, 0.3f, 0.3f}),
                           R"("parent": 1)")});
  walker->velocity = {0, 0, 3};
  Step(60);
  EXPECT_NEAR(Feet().z, 3.0f, 0.1f);
  EXPECT_NEAR(Feet().y, 0.02f, 0.02f);
  for (const ControllerHit& h : walker->hits) EXPECT_NE(h.entity, Find("Held"));
}

TEST_F(CharacterTest, FastMovesNeverTunnelThroughWalls) {
  // A thin wall whose face is at x = 3.
  LoadWith({0, 0, 0}, {Ent(2, "Wall", {3.05f, 1, 0}, Box({0.1f, 4, 10}))});
  for (float distance : {0.5f, 5.0f, 20.0f, 200.0f}) {
    SCOPED_TRACE("move " + Num(distance));
    Find("Player")->GetTransform().SetPosition({0, 0.02f, 0});
    CollisionFlags flags = body->Move({distance, 0, 0});
    EXPECT_LE(Feet().x, 2.5f);
    if (distance > 3) {
      EXPECT_NEAR(Feet().x, 2.48f, 0.02f);
      EXPECT_TRUE(flags & kCollisionSides);
    }
  }
  // At running speed, frame after frame.
  Find("Player")->GetTransform().SetPosition({0, 0, 0});
  walker->velocity = {12, 0, 0};
  for (int i = 0; i < 60; ++i) {
    Step();
    ASSERT_LE(Feet().x, 2.5f) << "frame " << i;
  }
}

TEST_F(CharacterTest, CrouchingShrinksTheCapsule) {
  LoadWith({0, 0, 0}, {Ent(2, "Shelf", {3, 1.75f, 0}, Box({2, 0.5f, 4}))});
  Step(10);
  body->SetHeight(1.2f);
  body->SetCenter({0, 0.6f, 0});
  walker->velocity = {3, 0, 0};
  Step(60);
  // Crouched, the body fits under the shelf (its underside at 1.5).
  EXPECT_GT(Feet().x, 2.5f);
  EXPECT_NEAR(Feet().y, 0.02f, 0.02f);
  EXPECT_FALSE(Physics::Raycast(world, Ray{{Feet().x, 1.4f, -3}, {0, 0, 1}}, 6, LayerMask(1u << 8)));
  EXPECT_TRUE(Physics::Raycast(world, Ray{{Feet().x, 1.0f, -3}, {0, 0, 1}}, 6, LayerMask(1u << 8)));
  // Standing up under it there is no room: the feet stay on the floor (neither popping onto
  // the shelf nor sinking), and walking on leads out from under it.
  walker->velocity = {};
  body->SetHeight(2);
  body->SetCenter({0, 1, 0});
  Step(10);
  EXPECT_NEAR(Feet().y, 0.02f, 0.03f);
  walker->velocity = {3, 0, 0};
  Step(60);
  EXPECT_GT(Feet().x, 4.5f);
  EXPECT_NEAR(Feet().y, 0.02f, 0.02f);
}

}  // namespace
