/*
 * Checks ray casts, overlap queries and collider triangles against scenes whose geometry is simple
 * enough to work out by hand. A scene is loaded from JSON, then queries run on the world with a
 * layer mask and their results are compared with named entities. Many cases place a query just
 * short of a surface and just past it, so the border itself is pinned down. Some tests query
 * without stepping to show that a change counts at once, and others step first because the change
 * is taken over during a step. Overlap queries append to the caller's list, so a reused list has
 * to be cleared.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "physics_fixture.h"
#include "platform/core/layer_table.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_body.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

using namespace PhysicsTest;

namespace {

constexpr LayerMask kAll = LayerMask::All();

// Three walls across the +Z axis, listed far to near so file order cannot pass for nearness.
std::string Corridor(const std::string& nearExtra = "", const std::string& nearBox = "") {
  // The front faces are at z = 2.5, 5.5 and 8.5, so a ray that ignores the near wall lands on the
  // middle one. The first parameter adds members to the near entity, while the second replaces its
  // whole collider.
  return SceneJson({
      Ent(1, "Far", {0, 0, 9}, Box({2, 2, 1})),
      Ent(2, "Middle", {0, 0, 6}, Box({2, 2, 1})),
      Ent(3, "Near", {0, 0, 3}, nearBox.empty() ? Box({2, 2, 1}) : nearBox, nearExtra),
  });
}

using QueryTest = PhysicsFixture;

TEST_F(QueryTest, RaycastReturnsTheNearestHitWithPointNormalAndDistance) {
  Load(Corridor());
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(world, Ray{{0, 0, 0}, {0, 0, 1}}, 100, kAll, hit));
  EXPECT_EQ(hit.entity, Find("Near"));
  // The wall has no rigid body, so the collider's own entity is reported here instead of null.
  EXPECT_EQ(hit.rigidbodyEntity, Find("Near"));
  EXPECT_EQ(hit.collider, Find("Near")->GetComponent<BoxCollider>());
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 2.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  // From the other side the far wall is nearest.
  ASSERT_TRUE(Physics::Raycast(world, Ray{{0, 0, 20}, {0, 0, -1}}, 100, kAll, hit));
  EXPECT_EQ(hit.entity, Find("Far"));
  // The far wall's back face is at z = 9.5, and 20 - 9.5 = 10.5.
  EXPECT_NEAR(hit.distance, 10.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, 1.0f, 1e-3f);
  // Pointing away: nothing.
  EXPECT_FALSE(Physics::Raycast(world, Ray{{0, 0, 0}, {0, 0, -1}}, 100, kAll, hit));
  // The hit still held the far wall from the cast before, so a miss has to clear it.
  EXPECT_EQ(hit.entity, nullptr);
}

TEST_F(QueryTest, RaycastStopsAtItsRange) {
  Load(Corridor());
  struct Case {
    float range;
    bool hits;
  };
  // The near face is 2.5 m away, so the first two ranges bracket it by a centimetre. Zero and
  // negative ranges count as a miss.
  for (Case c : {Case{2.49f, false}, Case{2.51f, true}, Case{0.0f, false}, Case{-1.0f, false}}) {
    SCOPED_TRACE("range " + Num(c.range));
    RaycastHit hit;
    EXPECT_EQ(Physics::Raycast(world, Ray{{0, 0, 0}, {0, 0, 1}}, c.range, kAll, hit), c.hits);
  }
}

TEST_F(QueryTest, MasksAndTriggersChooseWhatTheRaySees) {
  const LayerMask defaults = LayerTable::DefaultRaycastLayers();
  struct Case {
    const char* what;
    std::string nearExtra;
    std::string nearBox;
    LayerMask mask;
    bool hitTriggers;
    const char* expected;
  };
  const std::string trigger = Box({2, 2, 1}, R"("isTrigger": true)");
  // The rows change only the near wall or the query. Reaching the middle wall therefore means that
  // the near one was ignored, not that the ray failed.
  const Case cases[] = {
      {"layer outside the mask", R"("layer": 5)", "", LayerMask(defaults.bits & ~(1u << 5)), true, "Middle"},
      {"layer inside the mask", R"("layer": 5)", "", LayerMask(1u << 5), true, "Near"},
      {"ignore-ray-cast layer with default layers", R"("layer": 2)", "", defaults, true, "Middle"},
      {"ignore-ray-cast layer asked for", R"("layer": 2)", "", kAll, true, "Near"},
      {"trigger hit by default", "", trigger, defaults, true, "Near"},
      {"trigger skipped on request", "", trigger, defaults, false, "Middle"},
      {"empty mask", "", "", LayerMask(0), true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(Corridor(c.nearExtra, c.nearBox));
    RaycastHit hit;
    bool any = Physics::Raycast(world, Ray{{0, 0, 0}, {0, 0, 1}}, 100, c.mask, hit, c.hitTriggers);
    // A null name stands for no hit at all, and the loop must move on because there is no entity
    // to read a name from.
    if (!c.expected) {
      EXPECT_FALSE(any);
      continue;
    }
    ASSERT_TRUE(any);
    EXPECT_EQ(hit.entity->Name(), c.expected);
  }
}

TEST_F(QueryTest, RaycastReportsTheRigidBodysEntityBesideTheColliders) {
  // A kinematic crate whose two colliders sit on child entities.
  Load(SceneJson({
      Ent(1, "Crate", {0, 0, 5}, Body(R"("isKinematic": true)")),
      Ent(2, "Lid", {0, 1, 0}, Box({2, 0.2f, 2}), R"("parent": 1)"),
      Ent(3, "Side", {3, 0, 0}, Box({1, 1, 1}), R"("parent": 1)"),
      Ent(4, "Wall", {0, 0, 10}, Box({10, 10, 1})),
  }));
  struct Case {
    Vec3 origin;
    const char* collider;
    const char* thing;
  };
  // Each ray runs along +Z at the height and side of one collider. The crate's children stand at z
  // = 5 in the world; the third ray passes beside both of them and reaches the wall at z = 9.5.
  for (Case c : {Case{{0, 1, 0}, "Lid", "Crate"}, Case{{3, 0, 0}, "Side", "Crate"}, Case{{-3, 0, 0}, "Wall", "Wall"}}) {
    SCOPED_TRACE(c.collider);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(world, Ray{c.origin, {0, 0, 1}}, 100, kAll, hit));
    EXPECT_EQ(hit.entity->Name(), c.collider);
    EXPECT_EQ(hit.collider->GetEntity().Name(), c.collider);
    EXPECT_EQ(hit.rigidbodyEntity->Name(), c.thing);
    // The wall reports itself as the body's entity although its rigid body is null, so callers can
    // tell the two cases apart only by this pointer.
    EXPECT_EQ(hit.rigidbody != nullptr, std::string(c.thing) == "Crate");
  }
}

TEST_F(QueryTest, ABodysCollidersAreMaskedOneByOne) {
  // One kinematic body, its colliders on two layers: the body passes the early mask check
  // when either child could, and each child still answers for its own layer.
  Load(SceneJson({
      Ent(1, "Crate", {0, 0, 5}, Body(R"("isKinematic": true)")),
      Ent(2, "Lid", {0, 1, 0}, Box({2, 0.2f, 2}), R"("parent": 1, "layer": 5)"),
      Ent(3, "Side", {3, 0, 0}, Box({1, 1, 1}), R"("parent": 1, "layer": 6)"),
      Ent(4, "Wall", {0, 0, 10}, Box({10, 10, 1})),
  }));
  struct Case {
    const char* what;
    Vec3 origin;
    LayerMask mask;
    const char* expected;  // the ray's hit; null: none
    bool overlapsCrate;    // a sphere at the aimed collider finds it
  };
  // Entities without a layer in the scene are on layer 0, and the wall is one of them.
  const LayerMask wall = LayerMask(1u << 0);
  // Where the wall's bit is in the mask, a collider that is masked out lets the ray through to the
  // wall. In the fourth row neither the aimed child nor the wall is in the mask, so nothing is
  // hit.
  const Case cases[] = {
      {"lid on its layer", {0, 1, 0}, LayerMask((1u << 5) | wall.bits), "Lid", true},
      {"lid off the mask", {0, 1, 0}, LayerMask((1u << 6) | wall.bits), "Wall", false},
      {"side on its layer", {3, 0, 0}, LayerMask(1u << 6), "Side", true},
      {"side off the mask", {3, 0, 0}, LayerMask(1u << 5), nullptr, false},
      {"neither layer", {0, 1, 0}, wall, "Wall", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    const bool any = Physics::Raycast(world, Ray{c.origin, {0, 0, 1}}, 100, c.mask, hit);
    ASSERT_EQ(any, c.expected != nullptr);
    if (any) {
      EXPECT_EQ(hit.entity->Name(), c.expected);
    }
    std::vector<Collider*> found;
    // The sphere sits at the centre of the aimed child, at z = 5. With a radius of 0.3 it reaches
    // neither the other child nor the wall, so the answer depends on one collider's layer.
    Physics::OverlapSphere(world, c.origin + Vec3{0, 0, 5}, 0.3f, c.mask, found);
    bool crate = false;
    for (Collider* col : found) crate = crate || col->GetEntity().Name() == "Lid" || col->GetEntity().Name() == "Side";
    EXPECT_EQ(crate, c.overlapsCrate);
  }
}

TEST_F(QueryTest, MeshColliderTakesTheEntitysMesh) {
  Load(SceneJson({
      Ent(1, "Floor", {10, 2, 0}, R"({"type": "TestMesh"}, {"type": "MeshCollider"})", R"("scale": [3, 1, 3])"),
      Ent(2, "NoMesh", {0, 2, 0}, R"({"type": "MeshCollider"})"),
  }));
  RaycastHit hit;
  // Scaled by 3: the quad spans x in [7, 13].
  ASSERT_TRUE(Physics::Raycast(world, Ray{{12.5f, 5, 0}, {0, -1, 0}}, 10, kAll, hit));
  EXPECT_EQ(hit.entity, Find("Floor"));
  EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
  // Half a metre beyond the scaled edge at x = 13, so the collider must not be larger than the
  // mesh.
  EXPECT_FALSE(Physics::Raycast(world, Ray{{13.5f, 5, 0}, {0, -1, 0}}, 10, kAll, hit));
  // Without a mesh there is nothing to hit, and nothing breaks.
  EXPECT_FALSE(Physics::Raycast(world, Ray{{0, 5, 0}, {0, -1, 0}}, 10, kAll, hit));
  std::vector<Vec3> tris;
  Find("Floor")->GetComponent<Collider>()->AppendWorldTriangles(tris);
  // A quad is two triangles, and three points for each make six.
  ASSERT_EQ(tris.size(), 6u);
  // All the points are corners of the quad, so each lies 3 m to one side of the entity's x = 10.
  for (Vec3 p : tris) EXPECT_NEAR(std::fabs(p.x - 10), 3.0f, 1e-4f);
  // A mesh that shows up later is taken at the next steps.
  Find("NoMesh")->AddComponent<TestMesh>();
  // The collider looks for its mesh while the world steps, so a cast straight after adding the
  // mesh could still miss.
  Step(3);
  ASSERT_TRUE(Physics::Raycast(world, Ray{{0, 5, 0}, {0, -1, 0}}, 10, kAll, hit));
  EXPECT_EQ(hit.entity, Find("NoMesh"));
}

TEST_F(QueryTest, MeshCollidersOnMovingBodiesUseTheirHull) {
  Load(SceneJson({
      Ent(1, "Floor", {0, -0.5f, 0}, Box({20, 1, 20})),
      Ent(2, "Die", {0, 3, 0}, R"({"type": "TestMesh", "fields": {"cube": true}}, {"type": "MeshCollider"}, )" + Body()),
  }));
  Step(120);
  // The unit cube comes to rest with its centre half an edge above the floor. A body with no
  // usable shape would have fallen through.
  EXPECT_NEAR(Find("Die")->GetTransform().Position().y, 0.5f, 0.05f);
}

TEST_F(QueryTest, DisabledRemovedAndAddedCollidersAreSeenAtOnce) {
  Load(Corridor());
  // Casts without stepping, so each change below has to show up in the very next query.
  auto nearest = [&]() -> std::string {
    RaycastHit hit;
    return Physics::Raycast(world, Ray{{0, 0, 0}, {0, 0, 1}}, 100, kAll, hit) ? hit.entity->Name() : "";
  };
  Collider* nearCollider = Find("Near")->GetComponent<Collider>();
  nearCollider->SetEnabled(false);
  EXPECT_EQ(nearest(), "Middle");
  nearCollider->SetEnabled(true);
  EXPECT_EQ(nearest(), "Near");
  // The collider is enabled again by now, so this checks the entity's own switch separately from
  // the component's.
  Find("Near")->SetActive(false);
  EXPECT_EQ(nearest(), "Middle");
  // Added at run time, also a second collider on an entity that has one.
  Entity* middle = Find("Middle");
  auto* extra = middle->AddComponent<BoxCollider>();
  // The offset is local to the middle wall at z = 6, which puts the second box at z = 3, where the
  // inactive near wall stood. Changing the centre must also move a collider that already exists.
  extra->SetCenter({0, 0, -3});
  EXPECT_EQ(nearest(), "Middle");
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(world, Ray{{0, 0, 0}, {0, 0, 1}}, 100, kAll, hit));
  // Both colliders belong to the same entity, so only the collider pointer shows which one was
  // hit.
  EXPECT_EQ(hit.collider, extra);
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
  world.GetScene().Destroy(middle);
  // Destroying only marks the entity. This carries it out without a step, so the next query still
  // tests the immediate effect.
  world.GetScene().ProcessDestroys();
  EXPECT_EQ(nearest(), "Far");
  // Survives a scene change and works in the next scene.
  Load(Corridor());
  EXPECT_EQ(nearest(), "Near");
}

TEST_F(QueryTest, StaticCollidersFollowTheirEntityAfterAStep) {
  Load(Corridor());
  Find("Near")->GetTransform().SetPosition({0, 0, 1});
  // The transform was changed without telling the collider, and the step is what carries the new
  // position over to the physics side.
  Step();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(world, Ray{{0, 0, 0}, {0, 0, 1}}, 100, kAll, hit));
  EXPECT_EQ(hit.entity, Find("Near"));
  // Centred at z = 1 with a depth of 1 m, the wall now has its front face at z = 0.5.
  EXPECT_NEAR(hit.distance, 0.5f, 1e-3f);
}

TEST_F(QueryTest, OverlapsCountFromJustInsideTheBorder) {
  // A 2 m cube at the origin: its +X face is at x = 1.
  Load(SceneJson({Ent(1, "Cube", {0, 0, 0}, Box({2, 2, 2}))}));
  struct Case {
    float reach;  // how far past x = 1.5 towards the cube the query extends
    bool overlaps;
  };
  // From x = 1.5 a reach of 0.49 ends at 1.01, just outside the face, and 0.51 ends at 0.99, just
  // inside.
  for (Case c : {Case{0.49f, false}, Case{0.51f, true}}) {
    SCOPED_TRACE("reach " + Num(c.reach));
    std::vector<Collider*> found;
    // The return value is the number of colliders found, not just whether there were any.
    EXPECT_EQ(Physics::OverlapSphere(world, {1.5f, 0, 0}, c.reach, kAll, found), c.overlaps ? 1 : 0);
    EXPECT_EQ(Physics::CheckSphere(world, {1.5f, 0, 0}, c.reach, kAll), c.overlaps);
    // The sphere query has already put the cube in the list, and the box query would add it a
    // second time.
    found.clear();
    // The third argument holds half sizes, so the reach along X means the same as the sphere's
    // radius.
    EXPECT_EQ(Physics::OverlapBox(world, {1.5f, 0, 0}, {c.reach, 0.2f, 0.2f}, kAll, found), c.overlaps ? 1 : 0);
    EXPECT_EQ(Physics::CheckBox(world, {1.5f, 0, 0}, {c.reach, 0.2f, 0.2f}, kAll), c.overlaps);
    if (c.overlaps) {
      EXPECT_EQ(found.front()->GetEntity().Name(), "Cube");
    }
  }
  // The box is world-aligned whatever is around it: a thin box beside the corner misses.
  EXPECT_FALSE(Physics::CheckBox(world, {1.6f, 1.6f, 0}, {0.5f, 0.5f, 0.5f}, kAll));

  // Turned by 45 degrees the cube's edge reaches out to x = 1.414.
  Load(SceneJson({Ent(1, "Cube", {0, 0, 0}, Box({2, 2, 2}), R"("rotation": [0, 45, 0])")}));
  // The gap is 1.5 - 1.414 = 0.086, which lies between the two reaches. Testing the unrotated
  // bounds of the cube, which end at x = 1, would miss in both cases.
  for (Case c : {Case{0.07f, false}, Case{0.1f, true}}) {
    SCOPED_TRACE("turned, reach " + Num(c.reach));
    EXPECT_EQ(Physics::CheckSphere(world, {1.5f, 0, 0}, c.reach, kAll), c.overlaps);
    EXPECT_EQ(Physics::CheckBox(world, {1.5f, 0, 0}, {c.reach, 0.2f, 0.2f}, kAll), c.overlaps);
  }
  // Boxes against spheres and capsules.
  Load(SceneJson({Ent(1, "Ball", {0, 0, 0}, R"({"type": "SphereCollider", "fields": {"radius": 1}})"),
                  Ent(2, "Pill", {0, 0, 10}, R"({"type": "CapsuleCollider", "fields": {"radius": 1, "height": 4}})")}));
  // The ball's side is at x = 1, and so is the straight part of the capsule at height 0.5.
  for (Case c : {Case{0.49f, false}, Case{0.51f, true}}) {
    SCOPED_TRACE("round, reach " + Num(c.reach));
    EXPECT_EQ(Physics::CheckSphere(world, {1.5f, 0, 0}, c.reach, kAll), c.overlaps);
    EXPECT_EQ(Physics::CheckBox(world, {1.5f, 0, 0}, {c.reach, 0.2f, 0.2f}, kAll), c.overlaps);
    EXPECT_EQ(Physics::CheckSphere(world, {1.5f, 0.5f, 10}, c.reach, kAll), c.overlaps);
    // Comes from above: a capsule 4 m high in all, caps included, ends at y = 2, so the gap from
    // 2.5 is again half a metre.
    EXPECT_EQ(Physics::CheckBox(world, {0, 2.5f, 10}, {0.2f, c.reach, 0.2f}, kAll), c.overlaps);
  }
}

TEST_F(QueryTest, ExactBoxAndSphereTestsAgreeWithTheGeneralOne) {
  // The same turned box twice: alone (tested exactly) and as one of two colliders of a body
  // (tested by the general narrow phase), 40 m apart.
  Random& rnd = world.GetRandom();
  // A fixed seed gives the same boxes and queries on each run, so a reported round and query can
  // be reproduced.
  rnd.Seed(20261222);
  int compared = 0, touching = 0;
  for (int round = 0; round < 20; ++round) {
    Vec3 size(rnd.Range(0.2f, 3.0f), rnd.Range(0.2f, 3.0f), rnd.Range(0.2f, 3.0f));
    Quat turn = Quat::Euler(rnd.Range(0.0f, 360.0f), rnd.Range(0.0f, 360.0f), rnd.Range(0.0f, 360.0f));
    // The fourth entity exists only to give the body a second collider. At z = 100 it is far
    // outside the reach of the queries, so it cannot change their results.
    Load(SceneJson({
        Ent(1, "Alone", {0, 0, 0}, Box(size)),
        Ent(2, "Body", {40, 0, 0}, Body(R"("isKinematic": true)")),
        Ent(3, "Twin", {0, 0, 0}, Box(size), R"("parent": 2)"),
        Ent(4, "Far", {0, 0, 100}, Box({1, 1, 1}), R"("parent": 2)"),
    }));
    Find("Alone")->GetTransform().SetRotation(turn);
    Find("Twin")->GetTransform().SetRotation(turn);
    // The rotations were set on the transforms after loading, so the bodies need a step to take
    // them over before they are queried.
    Step(2);
    for (int q = 0; q < 25; ++q) {
      Vec3 at(rnd.Range(-2.5f, 2.5f), rnd.Range(-2.5f, 2.5f), rnd.Range(-2.5f, 2.5f));
      Vec3 half(rnd.Range(0.05f, 1.0f), rnd.Range(0.05f, 1.0f), rnd.Range(0.05f, 1.0f));
      float r = rnd.Range(0.05f, 1.0f);
      Vec3 twin = at + Vec3(40, 0, 0);
      // Skip queries within a millimetre of touching, where tolerances may differ.
      bool box = Physics::CheckBox(world, at, half, kAll);
      // The query counts only if growing and shrinking the box by a millimetre gives the same
      // answer, which means that the surfaces are not about to touch.
      if (box == Physics::CheckBox(world, at, half + Vec3(1e-3f, 1e-3f, 1e-3f), kAll) &&
          box == Physics::CheckBox(world, at, half - Vec3(1e-3f, 1e-3f, 1e-3f), kAll)) {
        EXPECT_EQ(box, Physics::CheckBox(world, twin, half, kAll)) << "round " << round << " query " << q;
        ++compared;
        // Adds one for a hit and nothing for a miss.
        touching += box;
      }
      bool sphere = Physics::CheckSphere(world, at, r, kAll);
      // The same margin for the sphere. Only the box queries feed the counters.
      if (sphere == Physics::CheckSphere(world, at, r + 1e-3f, kAll) &&
          sphere == Physics::CheckSphere(world, at, r - 1e-3f, kAll)) {
        EXPECT_EQ(sphere, Physics::CheckSphere(world, twin, r, kAll)) << "round " << round << " query " << q;
      }
    }
  }
  // Both outcomes were well represented.
  EXPECT_GT(touching, 50);
  // There are at most 20 * 25 = 500 comparisons. Demanding more than 50 misses, besides more than
  // 50 hits, keeps the test from passing on one kind of answer alone.
  EXPECT_GT(compared - touching, 50);
}

TEST_F(QueryTest, OverlapsFilterAndListEachColliderOnce) {
  Load(SceneJson({
      Ent(1, "Player", {0, 0, 0}, Box({1, 1, 1}), R"("layer": 8)"),
      Ent(2, "Zone", {0.5f, 0, 0}, Box({1, 1, 1}, R"("isTrigger": true)")),
      Ent(3, "Cart", {-0.5f, 0, 0}, Body(R"("isKinematic": true)")),
      Ent(4, "Left", {0, 0, 0.3f}, Box({0.5f, 0.5f, 0.5f}), R"("parent": 3)"),
      Ent(5, "Right", {0, 0, -0.3f}, Box({0.5f, 0.5f, 0.5f}), R"("parent": 3)"),
  }));
  std::vector<Collider*> found;
  // Sorts because the order of results is not part of what is tested, and empties the list so that
  // the next query starts afresh.
  auto names = [&]() {
    std::vector<std::string> n;
    for (Collider* c : found) n.push_back(c->GetEntity().Name());
    std::sort(n.begin(), n.end());
    found.clear();
    return n;
  };
  using Names = std::vector<std::string>;
  Physics::OverlapSphere(world, {0, 0, 0}, 1.0f, kAll, found);
  // Both children of the cart are listed under their own names, once each. The cart itself has no
  // collider and does not appear.
  EXPECT_EQ(names(), (Names{"Left", "Player", "Right", "Zone"}));
  Physics::OverlapSphere(world, {0, 0, 0}, 1.0f, kAll, found, false);
  // The last argument turns triggers off, which removes just the zone.
  EXPECT_EQ(names(), (Names{"Left", "Player", "Right"}));
  Physics::OverlapBox(world, {0, 0, 0}, {1, 1, 1}, LayerMask(1u << 8), found);
  EXPECT_EQ(names(), (Names{"Player"}));
  // Appends after what the caller already holds.
  found.push_back(nullptr);
  // Returns the number added by this call, which is one, while the list then holds two entries
  // including the null one.
  EXPECT_EQ(Physics::OverlapBox(world, {0, 0, 0}, {1, 1, 1}, LayerMask(1u << 8), found), 1);
  EXPECT_EQ(found.size(), 2u);
}

TEST_F(QueryTest, WorldTrianglesCoverEachShape) {
  Load(SceneJson({
      Ent(1, "Box", {5, 0, 0}, Box({2, 4, 6})),
      Ent(2, "Ball", {0, 5, 0}, R"({"type": "SphereCollider", "fields": {"radius": 0.5}})", R"("scale": [2, 1, 1])"),
      Ent(3, "Pill", {0, 0, 5}, R"({"type": "CapsuleCollider", "fields": {"radius": 0.5, "height": 3, "direction": 0}})"),
  }));
  struct Case {
    const char* name;
    Vec3 min, max;
  };
  // The ball is scaled by 2 along X only, yet stays round: the largest factor applies to its
  // radius, giving 0.5 * 2 = 1 on all axes. Direction 0 lays the capsule along X, so its length of
  // 3 gives 1.5 to each side.
  for (Case c : {Case{"Box", {4, -2, -3}, {6, 2, 3}}, Case{"Ball", {-1, 4, -1}, {1, 6, 1}},
                 Case{"Pill", {-1.5f, -0.5f, 4.5f}, {1.5f, 0.5f, 5.5f}}}) {
    SCOPED_TRACE(c.name);
    std::vector<Vec3> tris;
    Find(c.name)->GetComponent<Collider>()->AppendWorldTriangles(tris);
    ASSERT_GT(tris.size(), 0u);
    // The list is plain triples of corners without an index, so its length must be a multiple of
    // three.
    ASSERT_EQ(tris.size() % 3, 0u);
    // Starts from a real point. Starting from zero would wrongly include the origin, which the box
    // around x = 5 does not contain.
    Vec3 mn = tris[0], mx = tris[0];
    for (Vec3 p : tris)
      for (int k = 0; k < 3; ++k) {
        mn[k] = std::min(mn[k], p[k]);
        mx[k] = std::max(mx[k], p[k]);
      }
    for (int k = 0; k < 3; ++k) {
      // The tolerance is tight enough to require that the round shapes have points at their
      // outermost spots.
      EXPECT_NEAR(mn[k], c.min[k], 1e-3f) << "axis " << k;
      EXPECT_NEAR(mx[k], c.max[k], 1e-3f) << "axis " << k;
    }
    // Outward facing: every triangle's normal points away from the shape's centre.
    Vec3 centre = (c.min + c.max) * 0.5f;
    for (size_t i = 0; i < tris.size(); i += 3) {
      // The corner order sets the direction of this vector. It is not normalised, because only the
      // sign of the product below matters.
      Vec3 n = Cross(tris[i + 1] - tris[i], tris[i + 2] - tris[i]);
      Vec3 mid = (tris[i] + tris[i + 1] + tris[i + 2]) / 3.0f;
      // Valid as a test of facing because these shapes are convex, so their centre lies behind
      // each face.
      EXPECT_GT(Dot(n, mid - centre), 0) << "triangle " << i / 3;
    }
  }
}

TEST_F(QueryTest, StoredResultsOfADestroyedEntityReadAsEmpty) {
  // A door (its body on the frame, its collider on the leaf), a crate landing on the floor and
  // a character walking into the door: a ray hit, a contact and a controller hit, all kept.
  Load(SceneJson({
      Ent(1, "Floor", {0, -0.5f, 0}, Box({20, 1, 20}) + R"(, {"type": "ContactRecorder"})"),
      Ent(2, "Door", {0, 1, 3}, Body(R"("isKinematic": true)")),
      Ent(3, "Leaf", {0, 0, 0}, Box({2, 2, 0.1f}), R"("parent": 2)"),
      Ent(4, "Crate", {5, 0.5f, 0}, Body() + "," + Box({0.5f, 0.5f, 0.5f})),
      Ent(5, "Walker", {0, 1, 1},
          R"({"type": "CharacterBody", "fields": {"height": 1.5, "radius": 0.3}}, {"type": "HitRecorder"})"),
  }));
  // Half a second is enough for the crate to drop its 0.25 m and for the floor to record the
  // contact.
  Step(30);
  RaycastHit hit;
  // Cast at x = 0.8 so that it passes beside the walker, whose radius is 0.3, and reaches the
  // leaf.
  ASSERT_TRUE(Physics::Raycast(world, Ray{{0.8f, 1, 0}, {0, 0, 1}}, 10, kAll, hit));
  ASSERT_EQ(hit.entity, Find("Leaf"));
  ASSERT_EQ(hit.rigidbodyEntity, Find("Door"));
  ASSERT_NE(hit.rigidbody, nullptr);
  auto* walker = Find("Walker")->GetComponent<HitRecorder>();
  // The capsule's front is at z = 1.3 and the leaf's face at 2.95, so a move of 2 m is bound to
  // run into it.
  Find("Walker")->GetComponent<CharacterBody>()->Move({0, 0, 2});
  ASSERT_FALSE(walker->hits.empty());
  // Copied out of the recorder, so what is checked later is the stored result and not the
  // recorder's list.
  const ControllerHit touched = walker->hits.back();
  ASSERT_EQ(touched.entity, Find("Leaf"));
  const ContactInfo landed = Find("Floor")->GetComponent<ContactRecorder>()->last;
  ASSERT_EQ(landed.entity, Find("Crate"));

  world.GetScene().Destroy(Find("Door"));
  world.GetScene().Destroy(Find("Crate"));
  // The destruction is carried out during the step, so the links are checked only after it.
  Step();
  // Only the door was destroyed by name; its child goes with it.
  ASSERT_EQ(Find("Leaf"), nullptr);
  // The memory is gone: a link that still pointed there would read freed memory here.
  auto name = [](Entity* e) { return e ? e->Name() : std::string("(none)"); };
  EXPECT_EQ(name(hit.entity.Get()), "(none)");
  EXPECT_EQ(name(hit.rigidbodyEntity.Get()), "(none)");
  EXPECT_FALSE(hit.collider);
  EXPECT_FALSE(hit.rigidbody);
  EXPECT_EQ(name(touched.entity.Get()), "(none)");
  EXPECT_FALSE(touched.collider);
  // The walker was not destroyed, so its part of the same record must survive while the links to
  // the door read as empty.
  EXPECT_TRUE(touched.controller);
  EXPECT_EQ(name(landed.entity.Get()), "(none)");
  EXPECT_FALSE(landed.collider);
  EXPECT_FALSE(landed.rigidbody);
  // Likewise the floor's own collider is still there, although the crate that landed on it is
  // gone.
  EXPECT_TRUE(landed.thisCollider);
  // What is still there still reads.
  ASSERT_TRUE(Physics::Raycast(world, Ray{{0, 0.5f, 8}, {0, -1, 0}}, 10, kAll, hit));
  // The same hit object is used again, which shows that emptied links can be filled by a new cast.
  EXPECT_EQ(name(hit.entity.Get()), "Floor");
}

}  // namespace
