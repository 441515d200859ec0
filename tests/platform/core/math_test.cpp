/*
 * Pins down the conventions of the math code with worked values: signs and order of Euler angles
 * in degrees, matrix depth range, damping and number text. Rotations are checked through the
 * directions and angles they give, not through quaternion components, because q and -q are the
 * same rotation. SmoothDamp keeps its rate in a variable of the caller, so each damping run passes
 * the same variable to every step.
 */
#include <gtest/gtest.h>

#include "platform/core/math.h"

using namespace Platform;

namespace {

void ExpectVec(Vec3 a, Vec3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// euler holds pitch, yaw and roll in x, y and z; forward and up are where the +Z and +Y axes must
// land. Both are needed, since forward alone does not change with roll.
struct EulerCase {
  Vec3 euler;
  Vec3 forward;
  Vec3 up;
};

TEST(MathEuler, SignsAndOrderFollowTheGameConventions) {
  const float s = std::sqrt(0.5f);
  // The order shows in {90, 90, 0}: pitch first takes forward to (0, -1, 0) and up to (0, 0, 1),
  // then yaw leaves forward alone and swings up to (1, 0, 0). With yaw first, forward would end at
  // (1, 0, 0).
  const EulerCase cases[] = {
      {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},     // positive yaw turns right
      {{0, -90, 0}, {-1, 0, 0}, {0, 1, 0}},
      {{0, 45, 0}, {s, 0, s}, {0, 1, 0}},      // heading a faces (sin a, 0, cos a)
      {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},     // positive pitch looks down
      {{-30, 0, 0}, {0, 0.5f, 0.8660254f}, {0, 0.8660254f, -0.5f}},
      {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},     // roll tips the head left
      // Roll first, then pitch, then yaw.
      {{90, 90, 0}, {0, -1, 0}, {1, 0, 0}},
      {{0, 90, 90}, {1, 0, 0}, {0, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    Quat q = Quat::Euler(c.euler);
    ExpectVec(q.Forward(), c.forward);
    ExpectVec(q.Up(), c.up);
  }
}

TEST(MathEuler, ToEulerRoundTripsIntoZeroTo360) {
  const Vec3 cases[] = {{10, 20, 30}, {-10, -20, -30}, {80, 300, 5}, {0, 180, 0}, {45, 0, 0}, {0, 359, 0}};
  for (Vec3 e : cases) {
    SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
    Vec3 back = Quat::Euler(e).ToEuler();
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
    // Same rotation, whatever the representation.
    EXPECT_LT(AngleBetween(Quat::Euler(back), Quat::Euler(e)), 0.01f);
    // The yaw is compared through DeltaAngle because -20 comes back as 340, which is the same
    // heading.
    EXPECT_NEAR(DeltaAngle(back.y, e.y), 0.0f, 0.01f);
  }
}

TEST(MathRotation, LookRotationFromToAndAngles) {
  ExpectVec(Quat::LookRotation({1, 0, 0}).Forward(), {1, 0, 0});
  ExpectVec(Quat::LookRotation({0, 0, -1}).Up(), {0, 1, 0});
  ExpectVec(Quat::LookRotation({0, -1, 0}).Forward(), {0, -1, 0});  // straight down still works
  EXPECT_NEAR(Quat::LookRotation({1, 0, 1}).ToEuler().y, 45.0f, 1e-3f);
  ExpectVec(Quat::FromTo({0, 0, 1}, {0, 1, 0}) * Vec3{0, 0, 1}, {0, 1, 0});
  // Opposite vectors have no single rotation axis between them, so only the turned vector is
  // checked, not the rotation itself.
  ExpectVec(Quat::FromTo({0, 0, 1}, {0, 0, -1}) * Vec3{0, 0, 1}, {0, 0, -1});
  EXPECT_NEAR(AngleBetween(Vec3{1, 0, 0}, Vec3{0, 0, 1}), 90.0f, 1e-4f);
  EXPECT_NEAR(AngleBetween(Vec3{1, 0, 0}, Vec3{-2, 0, 0}), 180.0f, 1e-3f);
  // A zero vector has no direction; the result is 0 rather than the NaN of a division by its
  // length.
  EXPECT_EQ(AngleBetween(Vec3{0, 0, 0}, Vec3{1, 0, 0}), 0.0f);
  EXPECT_NEAR(AngleBetween(Quat::Euler(0, 10, 0), Quat::Euler(0, 70, 0)), 60.0f, 1e-3f);
  // The signed shorter way from the first angle to the second: 350 to 10 is +20, not -340.
  EXPECT_NEAR(DeltaAngle(350, 10), 20.0f, 1e-4f);
  EXPECT_NEAR(DeltaAngle(10, 350), -20.0f, 1e-4f);
}

TEST(MathMatrix, TrsInverseAndPerspective) {
  Mat4 m = Mat4::TRS({1, 2, 3}, Quat::Euler(10, 20, 30), {2, 3, 4});
  Vec3 p{0.5f, -1, 2};
  ExpectVec(m.Inverse().MultiplyPoint(m.MultiplyPoint(p)), p);
  // A point straight ahead lands in the centre of clip space.
  Mat4 proj = Mat4::Perspective(60, 16.0f / 9.0f, 0.1f, 100);
  Vec4 c = proj * Vec4{0, 0, 10, 1};
  EXPECT_NEAR(c.x / c.w, 0, 1e-5f);
  EXPECT_NEAR(c.y / c.w, 0, 1e-5f);
  // The top edge of the view at distance d sits at y = d * tan(fov/2).
  Vec4 top = proj * Vec4{0, 10 * std::tan(30 * kDeg2Rad), 10, 1};
  // Half of the 60 degree field of view is 30, so at distance 10 the edge is at y = 5.77, which
  // becomes 1 after dividing by w.
  EXPECT_NEAR(top.y / top.w, 1.0f, 1e-4f);
  Vec4 nearP = proj * Vec4{0, 0, 0.1f, 1};
  Vec4 farP = proj * Vec4{0, 0, 100, 1};
  // Depth runs from -1 at the near plane to 1 at the far plane, as in OpenGL.
  EXPECT_NEAR(nearP.z / nearP.w, -1.0f, 1e-4f);
  EXPECT_NEAR(farP.z / farP.w, 1.0f, 1e-4f);
}

TEST(MathSmoothDamp, ReachesWithoutOvershootAndCarriesRate) {
  float v = 0, x = 0;
  float maxSeen = 0;
  for (int i = 0; i < 300; ++i) {
    x = SmoothDamp(x, 10, v, 0.3f, 1.0f / 60);
    maxSeen = std::max(maxSeen, x);
  }
  EXPECT_LE(maxSeen, 10.0f);
  EXPECT_NEAR(x, 10.0f, 1e-3f);
  // Half way after about smoothTime: critically damped, not linear, not instant.
  float v2 = 0, y = 0;
  // 18 steps of 1/60 s make 0.3 s, exactly one smoothTime.
  for (int i = 0; i < 18; ++i) y = SmoothDamp(y, 10, v2, 0.3f, 1.0f / 60);
  EXPECT_GT(y, 4.0f);
  EXPECT_LT(y, 7.0f);
  EXPECT_GT(v2, 0.0f);
  // It lands exactly on the target, both ways, and stays there with no rate left.
  for (auto [from, to] : {std::pair{1.0f, 2.0f}, std::pair{2.0f, 1.0f}, std::pair{-0.3f, 1.7f}}) {
    float rate = 0, h = from;
    int frames = 0;
    // The exact float comparison can end only if SmoothDamp settles on the target itself instead
    // of creeping towards it. The limit of 600 turns a miss into a failed check rather than an
    // endless loop.
    while (h != to && frames < 600) {
      h = SmoothDamp(h, to, rate, 0.1f, 1.0f / 60);
      ++frames;
    }
    EXPECT_EQ(h, to) << from << " -> " << to;
    EXPECT_LT(frames, 120);
    EXPECT_EQ(rate, 0.0f);
  }
  Vec3 vel{}, pos{};
  for (int i = 0; i < 300; ++i) pos = SmoothDamp(pos, Vec3{0, 0, -5}, vel, 0.2f, 1.0f / 60);
  EXPECT_EQ(pos, (Vec3{0, 0, -5}));
}

TEST(MathFormat, ShortestAndFixedFour) {
  const std::pair<float, const char*> shortest[] = {
      {120.0f, "120"}, {15.5f, "15.5"}, {0.1f, "0.1"}, {0.0f, "0"}, {-3.25f, "-3.25"}, {5.0f, "5"}, {1.0f / 3, "0.33333334"}};
  for (auto& [v, text] : shortest) EXPECT_EQ(FormatShortest(v), text) << v;
  // -0.00004 rounds to zero at four places but keeps its minus sign.
  const std::pair<float, const char*> fixed[] = {{3.14159265f, "3.1416"}, {2.0f, "2.0000"}, {-0.00004f, "-0.0000"}, {0.5f, "0.5000"}};
  for (auto& [v, text] : fixed) EXPECT_EQ(FormatFixed4(v), text) << v;
}

}  // namespace
