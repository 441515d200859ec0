#include <gtest/gtest.h>

#include <string>

#include "floor_plan.h"
#include "platform/core/entity.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/navigation_system.h"
#include "platform/navigation/navigation_types.h"
#include "platform/physics/physics_types.h"

using namespace Platform;
using namespace NavTest;

namespace {

constexpr float kDt = 1.0f / 60;

// The enemy's arrival test, as the game's scripts write it.
bool Arrived(const NavAgent& a) {
  if (a.PathPending()) return false;
  if (a.RemainingDistance() > a.StoppingDistance()) return false;
  if (a.HasPath() && a.Velocity().SqrLength() != 0) return false;
  return true;
}

class NavAgentTest : public testing::Test {
 protected:
  void SetUp() override {
    RegisterPhysicsTypes(TypeRegistry::Global());
    RegisterNavigationTypes(TypeRegistry::Global());
  }

  // The floor plan with one agent standing at `start`; the mesh bakes as the scene loads.
  NavAgent* Load(Vec3 start, const std::string& agentFields = "{}") {
    std::string agent = R"({"id": 1, "name": "Walker", "position": )" + Vec(start) +
                        R"(, "components": [{"type": "NavAgent", "fields": )" + agentFields + "}]}";
    EXPECT_TRUE(world.LoadSceneFromText(SceneJson(FloorPlan(), agent), "agent.json")) << world.LastError();
    EXPECT_TRUE(Nav().Mesh()) << Nav().LastBakeError();
    return world.GetScene().FindFirst<NavAgent>();
  }
  NavigationSystem& Nav() { return world.GetOrAddSystem<NavigationSystem>(); }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step(kDt);
  }
  // Frames until the arrival test holds, or -1.
  int StepUntilArrived(NavAgent& a, int maxFrames = 900) {
    for (int i = 1; i <= maxFrames; ++i) {
      Step();
      if (Arrived(a)) return i;
    }
    return -1;
  }
  static Vec3 Pos(const NavAgent& a) { return a.GetTransform().Position(); }

  World world{WorldOptions{}};
};

TEST_F(NavAgentTest, WalksThroughTheDoorwayAndArrives) {
  struct Case {
    float stoppingDistance;
    bool autoBraking;
  };
  // 0.3 and 0.4 once left the agent creeping a hair outside its stopping distance for ever.
  for (Case c : {Case{0, true}, Case{0, false}, Case{0.3f, true}, Case{0.3f, false}, Case{0.4f, true}, Case{1.5f, true},
                 Case{1.5f, false}}) {
    SCOPED_TRACE("stopping " + Num(c.stoppingDistance) + (c.autoBraking ? " braking" : " no braking"));
    NavAgent* a = Load({1.5f, 0, 1});
    ASSERT_TRUE(a);
    a->SetStoppingDistance(c.stoppingDistance);
    a->SetAutoBraking(c.autoBraking);
    const Vec3 goal{10.5f, 0, 1};
    ASSERT_TRUE(a->SetDestination(goal));
    // Pending until the navigation update of this frame has run.
    EXPECT_TRUE(a->PathPending());
    EXPECT_FALSE(a->HasPath());
    EXPECT_FALSE(Arrived(*a));
    Step();
    EXPECT_FALSE(a->PathPending());
    EXPECT_TRUE(a->HasPath());
    // The wall between the rooms makes the way longer than the straight line.
    EXPECT_GT(a->RemainingDistance(), Distance({1.5f, 0, 1}, goal) + 0.3f);
    EXPECT_NEAR(a->Destination().x, goal.x, 0.01f);

    float last = a->RemainingDistance();
    bool shrinking = true, clear = true;
    int frames = 0;
    while (!Arrived(*a) && frames < 900) {
      Step();
      ++frames;
      // Arrived in the very frame it reaches its stopping point, not a frame later.
      if (a->RemainingDistance() <= c.stoppingDistance) {
        EXPECT_TRUE(Arrived(*a)) << "frame " << frames;
      }
      shrinking = shrinking && a->RemainingDistance() <= last;
      last = a->RemainingDistance();
      clear = clear && ClearOfDivider(Pos(*a));
    }
    ASSERT_TRUE(Arrived(*a));
    EXPECT_TRUE(shrinking);
    EXPECT_TRUE(clear);
    // About 10 m at 3.5 m/s.
    EXPECT_GT(frames, 120);
    EXPECT_LT(frames, 400);
    EXPECT_TRUE(a->HasPath());
    EXPECT_EQ(a->Velocity(), Vec3{});
    EXPECT_LE(a->RemainingDistance(), c.stoppingDistance);
    EXPECT_NEAR(Distance(Pos(*a), goal), c.stoppingDistance, 0.05f);
    // It stays arrived where it stands.
    Vec3 here = Pos(*a);
    Step(30);
    EXPECT_TRUE(Arrived(*a));
    EXPECT_EQ(Pos(*a), here);
  }
}

TEST_F(NavAgentTest, IdleAgentCountsAsArrivedAndOnePointKeepsItThere) {
  // The simple patrol sends the agent on in every frame the arrival test holds; with a
  // single point it must come to rest there and stay.
  NavAgent* a = Load({1.5f, 0, 1}, R"({"stoppingDistance": 0.5})");
  ASSERT_TRUE(a);
  EXPECT_TRUE(Arrived(*a));
  EXPECT_EQ(a->RemainingDistance(), 0.0f);
  const Vec3 point{4, 0, 4};
  int sends = 0;
  Vec3 rest{};
  for (int i = 0; i < 400; ++i) {
    if (Arrived(*a)) {
      a->SetDestination(point);
      ++sends;
      if (i > 300) {
        EXPECT_EQ(Pos(*a), rest);
      }
      rest = Pos(*a);
    }
    Step();
  }
  EXPECT_LT(Distance(Pos(*a), point), 0.55f);
  // Sent once at the start, then in every frame after the arrival.
  EXPECT_GT(sends, 200);
}

TEST_F(NavAgentTest, HaltKeepsThePathAndResumes) {
  NavAgent* a = Load({1.5f, 0, 1});
  a->SetDestination({10.5f, 0, 5});
  Step(40);
  ASSERT_GT(a->Velocity().Length(), 1.0f);
  a->SetIsStopped(true);
  // Stops at once, where it stood.
  Vec3 at = Pos(*a);
  Step();
  EXPECT_EQ(Pos(*a), at);
  EXPECT_TRUE(a->IsStopped());
  EXPECT_TRUE(a->HasPath());
  EXPECT_EQ(a->Velocity(), Vec3{});
  Vec3 held = Pos(*a);
  float remaining = a->RemainingDistance();
  EXPECT_GT(remaining, 3.0f);
  Step(30);
  EXPECT_EQ(Pos(*a), held);
  EXPECT_FLOAT_EQ(a->RemainingDistance(), remaining);
  // Still on its way, so the arrival test does not hold while halted short of the goal.
  EXPECT_FALSE(Arrived(*a));

  a->SetIsStopped(false);
  Step();
  EXPECT_GT(a->Velocity().Length(), 0.0f);
  EXPECT_GT(StepUntilArrived(*a), 0);
  EXPECT_LT(Distance(Pos(*a), {10.5f, 0, 5}), 0.05f);
}

TEST_F(NavAgentTest, SwitchingOffAndOnClearsTheHaltAndThePath) {
  NavAgent* a = Load({1.5f, 0, 1});
  a->SetDestination({10.5f, 0, 1});
  Step(40);
  // The catch: halt. The day reset: off, moved back, on.
  a->SetIsStopped(true);
  Step(5);
  a->SetEnabled(false);
  EXPECT_FALSE(a->IsOnNavMesh());
  EXPECT_FALSE(a->HasPath());
  EXPECT_EQ(a->Velocity(), Vec3{});
  EXPECT_FALSE(a->SetDestination({3, 0, 3}));
  // Halted again while off (the catch and the reset may come in either order).
  a->SetIsStopped(true);
  a->GetTransform().SetPosition({2, 0, 2});
  Step(3);
  EXPECT_EQ(Pos(*a), (Vec3{2, 0, 2}));
  a->SetEnabled(true);
  EXPECT_TRUE(a->IsOnNavMesh());
  EXPECT_FALSE(a->IsStopped());
  EXPECT_FALSE(a->HasPath());
  EXPECT_FALSE(a->PathPending());
  EXPECT_TRUE(Arrived(*a));
  EXPECT_NEAR(Distance(Pos(*a), {2, 0, 2}), 0.0f, 0.15f);
  // And it patrols again.
  ASSERT_TRUE(a->SetDestination({4, 0, 4}));
  EXPECT_GT(StepUntilArrived(*a), 0);
  EXPECT_LT(Distance(Pos(*a), {4, 0, 4}), 0.05f);
}

TEST_F(NavAgentTest, PlacedWhileSwitchedOffStartsFromThere) {
  NavAgent* a = Load({1.5f, 0, 1});
  a->SetDestination({10.5f, 0, 1});
  Step(60);
  a->SetEnabled(false);
  EXPECT_TRUE(a->Warp({9, 0.5f, 4}));
  EXPECT_EQ(Pos(*a), (Vec3{9, 0.5f, 4}));
  Step(2);
  EXPECT_EQ(Pos(*a), (Vec3{9, 0.5f, 4}));
  a->SetEnabled(true);
  // Snapped onto the floor under it.
  EXPECT_NEAR(Pos(*a).x, 9, 1e-3f);
  EXPECT_NEAR(Pos(*a).z, 4, 1e-3f);
  EXPECT_NEAR(Pos(*a).y, 0, 0.15f);
  a->SetDestination({10, 0, 4});
  EXPECT_GT(StepUntilArrived(*a), 0);
  EXPECT_LT(Distance(Pos(*a), {10, 0, 4}), 0.05f);
  EXPECT_LT(Distance(Pos(*a), {10, 0, 4}), 0.05f);

  // Warped while on: placed there with no path.
  a->SetDestination({1, 0, 1});
  Step(10);
  EXPECT_TRUE(a->Warp({3, 0, 3}));
  EXPECT_FALSE(a->HasPath());
  EXPECT_EQ(a->Velocity(), Vec3{});
  Step(5);
  EXPECT_NEAR(Distance(Pos(*a), {3, 0, 3}), 0.0f, 0.01f);
}

TEST_F(NavAgentTest, SpeedChangeTakesEffect) {
  NavAgent* a = Load({1, 0, 0.6f}, R"({"speed": 2, "acceleration": 20})");
  a->SetDestination({5, 0, 0.6f});
  Step(30);
  EXPECT_NEAR(a->Velocity().Length(), 2.0f, 1e-3f);
  Vec3 before = Pos(*a);
  Step();
  EXPECT_NEAR(Distance(Pos(*a), before), 2.0f * kDt, 1e-3f);
  a->SetSpeed(0.5f);
  Step(10);
  EXPECT_NEAR(a->Velocity().Length(), 0.5f, 1e-3f);
  before = Pos(*a);
  Step();
  EXPECT_NEAR(Distance(Pos(*a), before), 0.5f * kDt, 1e-3f);
  // Accelerates no faster than asked.
  a->SetSpeed(3);
  Step();
  EXPECT_NEAR(a->Velocity().Length(), 0.5f + 20 * kDt, 1e-3f);
}

TEST_F(NavAgentTest, UnreachableDestinationEndsWithNoPath) {
  NavAgent* a = Load({1.5f, 0, 1});
  a->SetDestination({10.5f, 0, 1});
  Step(40);
  ASSERT_GT(a->Velocity().Length(), 1.0f);
  struct Case {
    const char* what;
    Vec3 target;
  };
  for (Case c : {Case{"on the platform", {20, 0, 3}}, Case{"far from any floor", {40, 0, 40}}}) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(a->SetDestination(c.target));
    Step();
    EXPECT_FALSE(a->PathPending());
    EXPECT_FALSE(a->HasPath());
    EXPECT_EQ(a->Velocity(), Vec3{});
    EXPECT_EQ(a->RemainingDistance(), 0.0f);
    Vec3 here = Pos(*a);
    Step(10);
    EXPECT_EQ(Pos(*a), here);
    EXPECT_TRUE(Arrived(*a));
  }
}

TEST_F(NavAgentTest, DestinationOffTheMeshGoesToTheNearestPoint) {
  NavAgent* a = Load({8, 0, 1});
  struct Case {
    const char* what;
    Vec3 target;
  };
  for (Case c : {Case{"on the table", {2, 0.8f, 4.5f}}, Case{"behind the east wall", {12.8f, 1, 3}},
                 Case{"above the floor", {9, 1.5f, 3}}}) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(a->SetDestination(c.target));
    ASSERT_GT(StepUntilArrived(*a), 0);
    EXPECT_TRUE(a->HasPath());
    Vec3 p = Pos(*a);
    EXPECT_NEAR(p.y, 0, 0.15f);
    // As near as the mesh gets: within the wall margin plus a cell of the target, flat.
    Vec3 flat{c.target.x - p.x, 0, c.target.z - p.z};
    EXPECT_LT(flat.Length(), c.target.x > 12 ? 1.4f : 1.2f);
    EXPECT_NEAR(a->Destination().x, p.x, 0.05f);
  }
}

TEST_F(NavAgentTest, ScriptCanAddAnAgentAtRunTime) {
  ASSERT_TRUE(world.LoadSceneFromText(
      SceneJson(FloorPlan(), R"({"id": 1, "name": "Enemy", "position": [9, 0, 2]})"), "bare.json"));
  Step();
  Entity* e = world.GetScene().FindByName("Enemy");
  ASSERT_EQ(e->GetComponent<NavAgent>(), nullptr);
  NavAgent* a = e->AddComponent<NavAgent>();
  EXPECT_TRUE(a->IsOnNavMesh());
  ASSERT_TRUE(a->SetDestination({1, 0, 5}));
  EXPECT_GT(StepUntilArrived(*a), 0);
  EXPECT_LT(Distance(Pos(*a), {1, 0, 5}), 0.05f);
}

TEST_F(NavAgentTest, TurnsItsEntityTowardsWhereItWalks) {
  NavAgent* a = Load({1, 0, 1}, R"({"angularSpeed": 90})");
  a->GetTransform().SetRotation(Quat::Euler(0, 0, 0));
  Step();
  a->SetDestination({5, 0, 1});  // due +x: a heading of 90 degrees
  Step(30);
  // Half a second at 90 degrees a second: part of the way round.
  EXPECT_NEAR(a->GetTransform().EulerAngles().y, 45.0f, 2.0f);
  Step(30);
  EXPECT_NEAR(a->GetTransform().EulerAngles().y, 90.0f, 0.5f);
}

TEST_F(NavAgentTest, GuideSegmentsFollowThePath) {
  NavAgent* a = Load({1.5f, 0, 1});
  a->SetDestination({10.5f, 0, 1});
  Step();
  std::vector<NavDebugSegment> paths;
  Nav().AppendDebugSegments(paths, false, true);
  ASSERT_GE(paths.size(), 2u);
  EXPECT_LT(Distance(paths.front().a, Pos(*a)), 1e-3f);
  EXPECT_LT(Distance(paths.back().b, {10.5f, 0, 1}), 0.05f);
  float length = 0;
  for (size_t i = 0; i < paths.size(); ++i) {
    length += Distance(paths[i].a, paths[i].b);
    if (i > 0) {
      EXPECT_EQ(paths[i].a, paths[i - 1].b);
    }
  }
  EXPECT_NEAR(length, a->RemainingDistance(), 1e-3f);
  std::vector<NavDebugSegment> all;
  Nav().AppendDebugSegments(all);
  EXPECT_GT(all.size(), paths.size());
}

TEST_F(NavAgentTest, PauseFreezesItAndAMovedEntityTakesItAlong) {
  NavAgent* a = Load({1.5f, 0, 1});
  a->SetDestination({10.5f, 0, 1});
  Step(20);
  // Time scale 0: the path is still answered, but nothing moves.
  world.GetTime().SetTimeScale(0);
  Vec3 frozen = Pos(*a);
  a->SetDestination({10.5f, 0, 5});
  Step(30);
  EXPECT_FALSE(a->PathPending());
  EXPECT_TRUE(a->HasPath());
  EXPECT_EQ(Pos(*a), frozen);
  world.GetTime().SetTimeScale(1);
  Step();
  EXPECT_GT(Distance(Pos(*a), frozen), 0.0f);

  // A script that moves the entity itself: the agent goes on from there to the same place.
  a->GetTransform().SetPosition({9, 0, 2});
  Step();
  EXPECT_LT(Distance(Pos(*a), {9, 0, 2}), 0.1f);
  EXPECT_TRUE(a->HasPath());
  ASSERT_GT(StepUntilArrived(*a), 0);
  EXPECT_LT(Distance(Pos(*a), {10.5f, 0, 5}), 0.05f);
}

}  // namespace
