/*
 * Checks how entities, their transforms and their components behave inside one World: reparenting,
 * inherited activity, lookups, destruction and cloning from templates. Tests build entities in
 * code or from a fixture template, then read the results from the scene or from the shared Journal
 * that Recorder scripts write to. Destruction and Start are deferred to world.Step(kFrame), so
 * assertions before and after a Step check different moments. The journal outlives the World,
 * which is why the fixture empties it before each test.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/log.h"
#include "test_scripts.h"

using namespace Platform;
using namespace CoreTest;

namespace {

class SceneGraph : public testing::Test {
 protected:
  // The World member is constructed before SetUp runs, so the types are registered after it exists
  // but before a test body creates or clones anything.
  void SetUp() override {
    RegisterCoreTestTypes();
    Journal().clear();
  }
  World world{FixtureOptions()};
  Scene& scene() { return world.GetScene(); }
};

// Compares by component with an absolute tolerance, since rotated and rescaled positions carry
// rounding error. A failure is reported at the lines in here, not at the calling test's line.
void ExpectVec(Vec3 a, Vec3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(SceneGraph, ReparentKeepsOrDropsTheWorldPose) {
  Entity* parent = scene().CreateEntity("parent");
  parent->GetTransform().SetPosition({10, 0, 0});
  parent->GetTransform().SetLocalEulerAngles({0, 90, 0});
  parent->GetTransform().SetLocalScale({2, 2, 2});
  Entity* child = scene().CreateEntity("child");
  child->GetTransform().SetPosition({10, 0, 5});

  // With true the local values are recomputed so that the world pose stays put; a lossy scale of 1
  // under a parent of scale 2 means a local scale of 0.5.
  child->SetParent(parent, true);
  ExpectVec(child->GetTransform().Position(), {10, 0, 5});
  ExpectVec(child->GetTransform().LossyScale(), {1, 1, 1});
  // Parent faces +X, so world +Z is its local -X; scale 2 halves the distance.
  ExpectVec(child->GetTransform().LocalPosition(), {-2.5f, 0, 0});

  Entity* other = scene().CreateEntity("other");
  other->GetTransform().SetLocalPosition({0, 0, 1});
  other->SetParent(parent, false);
  ExpectVec(other->GetTransform().LocalPosition(), {0, 0, 1});
  // With false the local values stay and the world pose changes: local (0, 0, 1) is doubled by the
  // scale and turned onto +X by the yaw, so x is 10 + 2 = 12.
  ExpectVec(other->GetTransform().Position(), {12, 0, 0});
  EXPECT_NEAR(other->GetTransform().EulerAngles().y, 90.0f, 1e-3f);

  // Moving the parent carries the children.
  parent->GetTransform().SetPosition({0, 0, 0});
  ExpectVec(child->GetTransform().Position(), {0, 0, 5});
  // A cycle is refused.
  parent->SetParent(child, true);
  EXPECT_EQ(parent->Parent(), nullptr);
  // Stops the test before Child(0) is indexed if the refused call disturbed the child list.
  ASSERT_EQ(parent->GetTransform().ChildCount(), 2);
  EXPECT_EQ(parent->GetTransform().Child(0), child);
  EXPECT_EQ(parent->GetTransform().Find("other"), other);
}

TEST_F(SceneGraph, ActiveInHierarchyFollowsParents) {
  Entity* a = scene().CreateEntity("a");
  Entity* b = scene().CreateEntity("b", a);
  Entity* c = scene().CreateEntity("c", b);
  c->AddComponent<Recorder>()->label = "c";
  a->SetActive(false);
  EXPECT_FALSE(b->ActiveInHierarchy());
  EXPECT_FALSE(c->ActiveInHierarchy());
  // Switching off an ancestor leaves c's own flag set, so c can come back without a SetActive call
  // of its own.
  EXPECT_TRUE(c->ActiveSelf());
  EXPECT_EQ(Journal().back(), "disable c");
  // b's own flag is cleared while a is already off, so switching a on again is not enough for c:
  // its whole chain of parents must be active.
  b->SetActive(false);
  a->SetActive(true);
  EXPECT_FALSE(c->ActiveInHierarchy());
  b->SetActive(true);
  EXPECT_TRUE(c->ActiveInHierarchy());
  EXPECT_EQ(Journal().back(), "enable c");
  // Moving under an inactive parent deactivates.
  Entity* off = scene().CreateEntity("off");
  off->SetActive(false);
  c->SetParent(off);
  EXPECT_FALSE(c->ActiveInHierarchy());
}

TEST_F(SceneGraph, LookupsSeeOnlyActiveEntitiesInCreationOrder) {
  Entity* e1 = scene().CreateEntity("one");
  e1->SetTag("Patrol_Point");
  auto* r1 = e1->AddComponent<Recorder>();
  Entity* e2 = scene().CreateEntity("two");
  e2->SetTag("Patrol_Point");
  auto* r2 = e2->AddComponent<Recorder>();
  Entity* e3 = scene().CreateEntity("three", e2);
  auto* r3 = e3->AddComponent<Recorder>();
  // Carries the same tag and component as the others, so being inactive is what keeps it out of
  // the results.
  Entity* hidden = scene().CreateEntity("hidden");
  hidden->SetTag("Patrol_Point");
  hidden->AddComponent<Recorder>();
  hidden->SetActive(false);

  EXPECT_EQ(scene().FindFirst<Recorder>(), r1);
  EXPECT_EQ(scene().FindAll<Recorder>(), (std::vector<Recorder*>{r1, r2, r3}));
  EXPECT_EQ(scene().FindAllWithTag("Patrol_Point"), (std::vector<Entity*>{e1, e2}));
  EXPECT_EQ(scene().FindByName("hidden"), nullptr);
  EXPECT_EQ(scene().FindByName("three"), e3);
  EXPECT_EQ(scene().FindFirst<Everything>(), nullptr);
  e1->SetActive(false);
  EXPECT_EQ(scene().FindFirst<Recorder>(), r2);
  // In children: the entity itself first, then depth first; in parent: itself, then up.
  EXPECT_EQ(e2->GetComponentInChildren<Recorder>(), r2);
  EXPECT_EQ(e3->GetComponentInParent<Recorder>(), r3);
  EXPECT_EQ(e2->GetComponentsInChildren<Recorder>(), (std::vector<Recorder*>{r2, r3}));
  e3->SetActive(false);
  // e3 is now inactive, so r3 drops out and r2 remains; passing true counts inactive entities too,
  // giving 2.
  EXPECT_EQ(e2->GetComponentsInChildren<Recorder>().size(), 1u);
  EXPECT_EQ(e2->GetComponentsInChildren<Recorder>(true).size(), 2u);
}

TEST_F(SceneGraph, DestroyIsDeferredAndLinksReadEmptyAfterwards) {
  Entity* e = scene().CreateEntity("victim");
  Entity* child = scene().CreateEntity("child", e);
  auto* rec = e->AddComponent<Recorder>();
  rec->label = "v";
  // Refs are needed because rec and child dangle once the entity is gone, while a Ref then tests
  // false.
  Ref<Recorder> link(rec);
  Ref<Entity> childLink(child);
  world.Step(kFrame);

  scene().Destroy(e);
  // Still there for the rest of the frame, but no longer found.
  EXPECT_TRUE(link);
  EXPECT_EQ(scene().FindByName("victim"), nullptr);
  EXPECT_TRUE(e->IsDestroyRequested());
  world.Step(kFrame);
  EXPECT_FALSE(link);
  EXPECT_FALSE(childLink);
  EXPECT_EQ(link.Get(), nullptr);
  // The child went with its parent, without a Destroy call of its own.
  EXPECT_EQ(scene().Entities().size(), 0u);
  auto& j = Journal();
  EXPECT_NE(std::find(j.begin(), j.end(), "destroy v"), j.end());
  // Asked between frames, it went at the end of the next one; nothing ran it afterwards.
  EXPECT_EQ(std::count(j.begin(), j.end(), "update v"), 2);
  world.Step(kFrame);
  EXPECT_EQ(std::count(j.begin(), j.end(), "update v"), 2);
}

TEST_F(SceneGraph, DestroyingOneComponentKeepsTheEntity) {
  Entity* e = scene().CreateEntity("keeper");
  auto* rec = e->AddComponent<Recorder>();
  auto* quiet = e->AddComponent<Quiet>();
  Ref<Recorder> link(rec);
  // Passing the component instead of its entity limits the removal to it. The removal is checked
  // after a Step, as with entities.
  scene().Destroy(rec);
  world.Step(kFrame);
  EXPECT_FALSE(link);
  EXPECT_EQ(e->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(e->GetComponent<Quiet>(), quiet);
}

TEST_F(SceneGraph, TemplatesCloneWithCloneNamesAndAwakeAtOnce) {
  Entity* parent = scene().CreateEntity("holder");
  Entity* clone = scene().Instantiate(TemplateRef{"Crate"}, Vec3{1, 2, 3}, Quat::Identity(), parent);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->Name(), "Crate(Clone)");
  EXPECT_EQ(clone->Tag(), "Pick_Up");
  EXPECT_EQ(clone->Parent(), parent);
  ExpectVec(clone->GetTransform().Position(), {1, 2, 3});
  // The clone is aligned with the world axes whatever the template said.
  EXPECT_LT(AngleBetween(clone->GetTransform().Rotation(), Quat::Identity()), 1e-3f);
  Entity* lid = clone->GetTransform().Find("Lid");
  ASSERT_NE(lid, nullptr);
  // References inside the template point at the clone, not at the file's ids.
  EXPECT_EQ(lid->GetComponent<Everything>()->target.Get(), clone);
  // No Step has run yet, so Awake and OnEnable ran inside Instantiate, with the label already
  // filled in from the template; Start waits for the first Step.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"awake crate", "enable crate"}));
  world.Step(kFrame);
  EXPECT_EQ(Journal()[2], "start crate");
  Entity* second = scene().Instantiate(TemplateRef{"Crate"});
  EXPECT_NE(second->Id(), clone->Id());
  // Without pose arguments the clone keeps the template's own 45 degree yaw, which the identity
  // rotation replaced in the first clone.
  EXPECT_NEAR(second->GetTransform().EulerAngles().y, 45.0f, 1e-3f);
}

TEST_F(SceneGraph, ABrokenTemplateLeavesNothingBehind) {
  size_t before = scene().Entities().size();
  std::string logged;
  // The sink refers to the local string, so it must be detached before the test returns or later
  // log lines would write to a dead object.
  Log::SetSink([&](const std::string& l) { logged += l; });
  EXPECT_EQ(scene().Instantiate(TemplateRef{"Broken"}), nullptr);
  EXPECT_EQ(scene().Instantiate(TemplateRef{"Missing"}), nullptr);
  Log::SetSink(nullptr);
  // An unchanged count shows that no half-built clone stayed in the scene.
  EXPECT_EQ(scene().Entities().size(), before);
  EXPECT_NE(logged.find("No_Such_Type"), std::string::npos);
  EXPECT_NE(logged.find("Missing.json"), std::string::npos);
}

}  // namespace
