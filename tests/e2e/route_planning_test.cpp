// The route player's walks on the real house: a walk from the player's start reaches every patrol
// point on either floor, climbing no steeper than the stairs; points to keep away from send it
// another way round; and it walks up the stairs through input alone.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "route_player.h"

namespace {

using Platform::Vec3;

float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Nearest approach of a walk (from `from` through `path`) to `p`, on the ground plane.
float Clearance(Vec3 from, const std::vector<Vec3>& path, Vec3 p) {
  float best = std::numeric_limits<float>::infinity();
  Vec3 u = from;
  for (Vec3 v : path) {
    const float dx = v.x - u.x, dz = v.z - u.z, len2 = dx * dx + dz * dz;
    const float t = len2 > 0 ? std::fmax(0.0f, std::fmin(1.0f, ((p.x - u.x) * dx + (p.z - u.z) * dz) / len2)) : 0.0f;
    best = std::fmin(best, std::hypot(u.x + dx * t - p.x, u.z + dz * t - p.z));
    u = v;
  }
  return best;
}

float Length(Vec3 from, const std::vector<Vec3>& path) {
  float length = 0;
  for (Vec3 v : path) length += Platform::Distance(from, v), from = v;
  return length;
}

std::vector<Vec3> PatrolPoints(Route::RoutePlayer& p) {
  std::vector<Vec3> out;
  for (Platform::Entity* e : p.Scene().FindAllWithTag("Patrol_Point")) out.push_back(e->GetTransform().Position());
  return out;
}

TEST(RoutePlanning, ReachesEveryPatrolPointOnEitherFloor) {
  Route::RoutePlayer p(11);
  ASSERT_TRUE(p.WaitForIntro()) << p.Why();
  const Vec3 start = p.Feet();
  const std::vector<Vec3> points = PatrolPoints(p);
  ASSERT_FALSE(points.empty());
  int upstairs = 0;
  for (Vec3 goal : points) {
    SCOPED_TRACE(testing::Message() << "to (" << goal.x << ", " << goal.y << ", " << goal.z << ")");
    std::vector<Vec3> path;
    ASSERT_TRUE(p.Plan(start, goal, path)) << p.Why();
    ASSERT_FALSE(path.empty());
    EXPECT_LT(Flat(path.back(), goal), 0.35f);
    EXPECT_LT(std::fabs(path.back().y - goal.y), 0.3f);
    // No stretch rises or falls more steeply than the stairs: the walk takes them.
    Vec3 u = start;
    for (Vec3 v : path) {
      EXPECT_LE(std::fabs(v.y - u.y), Flat(u, v) + 0.35f) << "(" << u.x << ", " << u.z << ") to (" << v.x << ", " << v.z << ")";
      u = v;
    }
    upstairs += goal.y > 3;
  }
  EXPECT_GT(upstairs, 0);
}

TEST(RoutePlanning, KeepsAwayFromAPointWhenAnotherWayIsThere) {
  Route::RoutePlayer p(11);
  ASSERT_TRUE(p.WaitForIntro()) << p.Why();
  const Vec3 start = p.Feet();
  // Across the ground floor's ring of rooms round the hall and the living room (south of the
  // north wing): there are two ways round, north and south.
  std::vector<Vec3> points = PatrolPoints(p);
  ASSERT_FALSE(points.empty());
  Vec3 far = start;
  for (Vec3 q : points)
    if (q.y < 1 && q.z < 7.5f && q.x > far.x) far = q;
  std::vector<Vec3> plain;
  ASSERT_TRUE(p.Plan(start, far, plain));
  ASSERT_GE(plain.size(), 3u);
  const Vec3 avoid = plain[plain.size() / 2];

  ASSERT_LT(Clearance(start, plain, avoid), 0.01f);

  const std::vector<Platform::NavAvoid> away = {{avoid, 1.0f, 100.0f}};
  std::vector<Vec3> round;
  ASSERT_TRUE(p.Plan(start, far, round, away));
  EXPECT_GT(Clearance(start, round, avoid), 1.0f);
  EXPECT_GT(Length(start, round), Length(start, plain));
  EXPECT_LT(Flat(round.back(), far), 0.35f);

  // Set on the player, every later plan keeps away until cleared.
  p.SetAvoid(away);
  std::vector<Vec3> set;
  ASSERT_TRUE(p.Plan(start, far, set));
  EXPECT_EQ(set.size(), round.size());
  p.SetAvoid({});
  ASSERT_TRUE(p.Plan(start, far, set));
  EXPECT_EQ(set.size(), plain.size());
}

// Sets a point to keep away from before every frame, nudged back and forth so that every frame
// asks for a new plan, and notes how near the body comes to it.
class Wary : public Route::RoutePlayer {
 public:
  using Route::RoutePlayer::RoutePlayer;
  Vec3 avoid{};
  bool on = false;
  float nearest = std::numeric_limits<float>::infinity();

 protected:
  void BeforeFrame() override {
    if (!on) return;
    const Vec3 p = avoid + Vec3{Frames() % 2 ? 0.3f : 0.0f, 0, 0};
    SetAvoid({{p, 1.0f, 100.0f}});
    nearest = std::fmin(nearest, Flat(Feet(), avoid));
  }
};

TEST(RoutePlanning, AWalkKeepsAwayFromAPointThatMovesEveryFrame) {
  Wary p(11);
  ASSERT_TRUE(p.WaitForIntro()) << p.Why();
  Vec3 far = p.Feet();
  for (Vec3 q : PatrolPoints(p))
    if (q.y < 1 && q.z < 7.5f && q.x > far.x) far = q;
  std::vector<Vec3> plain;
  ASSERT_TRUE(p.Plan(p.Feet(), far, plain));
  ASSERT_GE(plain.size(), 3u);
  p.avoid = plain[plain.size() / 2];
  p.on = true;
  ASSERT_TRUE(p.WalkTo(far)) << p.Why();
  EXPECT_GT(p.nearest, 0.8f);
  EXPECT_LT(Flat(p.Feet(), far), 0.6f);
}

TEST(RoutePlanning, WalksUpTheStairsByInput) {
  Route::RoutePlayer p(23);
  ASSERT_TRUE(p.WaitForIntro()) << p.Why();
  Vec3 goal{};
  for (Vec3 q : PatrolPoints(p))
    if (q.y > 3) goal = q;
  ASSERT_GT(goal.y, 3);
  ASSERT_TRUE(p.WalkTo(goal)) << p.Why();
  EXPECT_GT(p.Feet().y, 3);
  EXPECT_LT(Flat(p.Feet(), goal), 0.6f);
}

}  // namespace
