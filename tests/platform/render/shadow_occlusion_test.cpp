// What the still casters hide from the shadow light, on made-up maps. The light's clip space
// is the world itself (identity), so a point's x and y are its place on the map and its z the
// depth (depth = z / 2 + 1 / 2).
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/shadow_occlusion.h"

namespace {

using namespace Platform;

constexpr int kSize = 64;

// A caster at depth 0.3 over the map's left half (x < 0); nothing over the right half.
ShadowOcclusion LeftHalfCovered(int band = 16) {
  ShadowOcclusion o;
  o.Begin(kSize, Mat4::Identity());
  std::vector<float> rows(static_cast<size_t>(kSize) * static_cast<size_t>(band));
  for (int y = 0; y < kSize; y += band) {
    for (int r = 0; r < band; ++r)
      for (int x = 0; x < kSize; ++x) rows[static_cast<size_t>(r * kSize + x)] = x < kSize / 2 ? 0.3f : 1.0f;
    o.AddRows(y, band, rows.data());
  }
  o.End();
  return o;
}

float Z(float depth) { return depth * 2 - 1; }

TEST(ShadowOcclusionTest, HiddenOnlyWhenTheWholeBoxIsBehindTheCasters) {
  const ShadowOcclusion o = LeftHalfCovered();
  ASSERT_TRUE(o.Valid());
  struct Case {
    const char* name;
    Vec3 lo, hi;
    bool hidden;
  };
  // A texel is 1/32 of clip space across; the lookup's spread is 2 texels.
  const Case cases[] = {
      {"behind the caster", {-0.9f, -0.5f, Z(0.6f)}, {-0.3f, 0.5f, Z(0.7f)}, true},
      {"a small box deep behind it", {-0.5f, 0.0f, Z(0.9f)}, {-0.49f, 0.01f, Z(0.95f)}, true},
      {"in front of the caster", {-0.9f, -0.5f, Z(0.1f)}, {-0.3f, 0.5f, Z(0.2f)}, false},
      {"reaching through it", {-0.9f, -0.5f, Z(0.2f)}, {-0.3f, 0.5f, Z(0.6f)}, false},
      {"behind it by less than the margin", {-0.9f, -0.5f, Z(0.303f)}, {-0.3f, 0.5f, Z(0.6f)}, false},
      {"reaching into the open half", {-0.9f, -0.5f, Z(0.6f)}, {0.2f, 0.5f, Z(0.7f)}, false},
      {"within the filter's reach of the open half", {-0.9f, -0.5f, Z(0.6f)}, {-0.04f, 0.5f, Z(0.7f)}, false},
      {"in the open half", {0.3f, -0.5f, Z(0.6f)}, {0.8f, 0.5f, Z(0.7f)}, false},
      {"partly off the map", {-1.2f, -0.5f, Z(0.6f)}, {-0.3f, 0.5f, Z(0.7f)}, false},
      {"beyond the map's far end", {-0.9f, -0.5f, Z(0.6f)}, {-0.3f, 0.5f, 1.5f}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(o.Hidden(c.lo, c.hi, 0.005f, 2.0f), c.hidden) << c.name;
}

TEST(ShadowOcclusionTest, AMapNotReadWholeOrInOrderIsNotTrusted) {
  std::vector<float> rows(static_cast<size_t>(kSize) * 16, 0.1f);
  const Vec3 lo{-0.5f, -0.5f, Z(0.8f)}, hi{0.5f, 0.5f, Z(0.9f)};
  ShadowOcclusion whole;
  whole.Begin(kSize, Mat4::Identity());
  for (int y = 0; y < kSize; y += 16) whole.AddRows(y, 16, rows.data());
  whole.End();
  EXPECT_TRUE(whole.Hidden(lo, hi, 0.005f, 2.0f));

  ShadowOcclusion missing, skipped, odd;
  missing.Begin(kSize, Mat4::Identity());
  for (int y = 0; y < kSize - 16; y += 16) missing.AddRows(y, 16, rows.data());
  missing.End();
  skipped.Begin(kSize, Mat4::Identity());
  for (int y = 16; y < kSize; y += 16) skipped.AddRows(y, 16, rows.data());
  skipped.End();
  odd.Begin(kSize, Mat4::Identity());
  odd.AddRows(0, 15, rows.data());
  odd.End();
  for (const ShadowOcclusion* o : {&missing, &skipped, &odd}) {
    EXPECT_FALSE(o->Valid());
    EXPECT_FALSE(o->Hidden(lo, hi, 0.005f, 2.0f));
  }
}

// A spot light's map: a box reaching behind the light's eye is never hidden.
TEST(ShadowOcclusionTest, BehindASpotLightsEyeNothingIsHidden) {
  ShadowOcclusion o;
  const Mat4 spot = Mat4::Perspective(90, 1, 0.1f, 20);
  o.Begin(kSize, spot);
  std::vector<float> rows(static_cast<size_t>(kSize) * kSize, 0.0f);
  o.AddRows(0, kSize, rows.data());
  o.End();
  ASSERT_TRUE(o.Valid());
  EXPECT_TRUE(o.Hidden({-0.5f, -0.5f, 5}, {0.5f, 0.5f, 6}, 0.005f, 2.0f)) << "in front of the eye, behind a caster";
  EXPECT_FALSE(o.Hidden({-0.5f, -0.5f, -1}, {0.5f, 0.5f, 6}, 0.005f, 2.0f));
}

}  // namespace
