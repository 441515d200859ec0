// The simple wanderer in the two-room fixture: it is sent on in the frame it comes to rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "game/enemy/enemy_ai.h"
#include "game/game_types.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/navigation/nav_agent.h"
#include "two_rooms.h"

using namespace Platform;
using namespace EnemyTest;
using Com::Vostrane::EnemySetup::Enemy_AI;

namespace {

constexpr float kDt = 1.0f / 60;
constexpr int kCatId = 80;

std::string CatRooms(const std::vector<Vec3>& points) {
  RoomsOptions o;
  o.patrolPoints = points;  // ids 60, 61, ...
  std::string list;
  for (size_t i = 0; i < points.size(); ++i) list += (i ? ", " : "") + std::string(R"({"entity": )") + std::to_string(60 + i) + "}";
  std::string scene = TwoRooms(o);
  const std::string cat = R"({"id": 80, "name": "Cat", "position": [1, 0, 1], "components": [
      {"type": "NavAgent", "fields": {"speed": 2.5, "stoppingDistance": 0.2}},
      {"type": "Enemy_AI", "fields": {"_Patrol_Point": [)" + list + R"(], "ViewAngle": 90, "_Green_Area": 2}}]})";
  return scene.substr(0, scene.rfind("]}")) + ",\n" + cat + "]}";
}

struct Cat {
  std::unique_ptr<World> world;
  Enemy_AI* ai = nullptr;
  explicit Cat(const std::vector<Vec3>& points, uint64_t seed = 9) {
    Com::Vostrane::RegisterGameTypes();
    world = std::make_unique<World>(WorldOptions{"", "", true, seed, true, {}});
    EXPECT_TRUE(world->LoadSceneFromText(CatRooms(points), "cat_rooms.json")) << world->LastError();
    ai = world->GetScene().FindById(kCatId)->GetComponent<Enemy_AI>();
  }
  NavAgent& Agent() const { return *ai->_Agent; }
  Vec3 Pos() const { return ai->GetTransform().Position(); }
  void Step() { world->Step(kDt); }
  // The script's own rule, as it will see it in the next frame.
  bool Resting() const {
    const NavAgent& a = Agent();
    if (a.PathPending() || a.RemainingDistance() > a.StoppingDistance()) return false;
    return !a.HasPath() || a.Velocity().SqrLength() == 0;
  }
};

float Flat(Vec3 a, Vec3 b) { return Distance(Vec3{a.x, 0, a.z}, Vec3{b.x, 0, b.z}); }

TEST(EnemyAiWanderer, FindsItsPartsAndSetsOffAtOnce) {
  Cat cat({{4, 0, 5}});
  ASSERT_NE(cat.ai, nullptr);
  EXPECT_EQ(cat.ai->_Agent.Get(), cat.ai->GetEntity().GetComponent<NavAgent>());
  EXPECT_EQ(cat.ai->_Patrol_Point.size(), 1u);
  // No path at first counts as arrived: the first frame already sends it off.
  cat.Step();
  EXPECT_TRUE(cat.Agent().PathPending() || cat.Agent().HasPath());
}

TEST(EnemyAiWanderer, OnePointIsReachedAndThenHeld) {
  const Vec3 point{4, 0, 5};
  Cat cat({point});
  int rested = -1;
  for (int f = 1; f <= 600 && rested < 0; ++f) {
    cat.Step();
    if (cat.Resting() && cat.Agent().HasPath()) rested = f;
  }
  ASSERT_GT(rested, 0) << "never got there";
  EXPECT_LE(Flat(cat.Pos(), point), 0.25f);
  // Sent to the same point again in the next frame; it stays.
  cat.Step();
  EXPECT_TRUE(cat.Agent().PathPending() || cat.Agent().HasPath());
  for (int i = 0; i < 120; ++i) cat.Step();
  EXPECT_LE(Flat(cat.Pos(), point), 0.25f);
}

TEST(EnemyAiWanderer, IsSentOnInTheFrameItComesToRestAndVisitsEveryPoint) {
  const std::vector<Vec3> points{{2, 0, 1.5f}, {10, 0, 4.5f}, {4, 0, 5}};
  Cat cat(points);
  std::set<int> visited;
  int arrivals = 0;
  bool repeated = false;
  int last = -1, run = 0, longestRun = 0;
  for (int f = 0; f < 60 * 90 && arrivals < 12; ++f) {
    const bool restingBefore = cat.Resting() && cat.Agent().HasPath();
    cat.Step();
    run = restingBefore ? run + 1 : 0;
    longestRun = std::max(longestRun, run);
    if (!restingBefore) continue;
    int at = -1;
    for (size_t i = 0; i < points.size(); ++i)
      if (Flat(cat.Pos(), points[i]) < 0.3f) at = static_cast<int>(i);
    ASSERT_GE(at, 0) << "came to rest away from every point";
    visited.insert(at);
    repeated = repeated || at == last;
    last = at;
    ++arrivals;
  }
  EXPECT_GE(arrivals, 12);
  EXPECT_EQ(visited.size(), points.size());
  // With three points and a fair draw, the same point comes up twice in a row at some
  // arrival within twelve (a draw may repeat; it is not excluded).
  EXPECT_TRUE(repeated);
  // Never a wait at a point: each frame at rest draws again, and only a repeated draw keeps
  // it there for another frame.
  EXPECT_LE(longestRun, 3);
}

TEST(EnemyAiWanderer, DirectionsFromAnglesFollowTheHeading) {
  Cat cat({{4, 0, 5}});
  cat.ai->GetTransform().SetEulerAngles({0, 90, 0});
  const Vec3 local = cat.ai->DirFromAngel(-90, false);
  EXPECT_NEAR(local.z, 1.0f, 1e-4f);
  const Vec3 global = cat.ai->DirFromAngel(90, true);
  EXPECT_NEAR(global.x, 1.0f, 1e-4f);
}

}  // namespace
