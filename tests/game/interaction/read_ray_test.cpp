#include <gtest/gtest.h>

#include "interaction_fixture.h"
#include "game/interaction/crosshair.h"
#include "platform/core/device.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

using namespace InteractionTest;
using Platform::Entity;

namespace {

// The ray starts on the camera's near plane (0.05 m ahead).
constexpr float kNear = 0.05f;

// A 0.4 m box whose near face stands `face` metres along the ray from its start.
std::string BoxWithFaceAt(float face, const std::string& layer) {
  return Target(100, "Box", "", kNear + face + 0.2f, layer);
}

}  // namespace

TEST(ReadRayTest, SeesOnlyWithinItsRangeAndItsLayers) {
  struct Case {
    const char* what;
    float face;
    const char* layer;
    bool seen;
  };
  const Case cases[] = {
      {"well inside the range", 1.0f, "Interactable", true},
      {"just inside the 2 m range", 1.95f, "Interactable", true},
      {"just beyond the range", 2.05f, "Interactable", false},
      {"in range on a layer the ray does not see", 1.0f, "Wall", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f = Load(BoxWithFaceAt(c.face, c.layer));
    EXPECT_EQ(f.ray->isObject, c.seen);
    EXPECT_EQ(f.ray->Read_Hited(), c.seen ? f.E(100) : nullptr);
  }
}

TEST(ReadRayTest, ReportsTheRigidBodysEntityForAColliderBelowIt) {
  // The collider sits on a child ("Lid"); the body on its parent ("Chest").
  Fixture f = Load(R"({"id": 100, "name": "Chest", "layer": "Interactable", "position": [0, 1.5, 1.5],
      "components": [{"type": "Rigidbody", "fields": {"isKinematic": true}}]},
    {"id": 101, "name": "Lid", "layer": "Interactable", "parent": 100,
      "components": [{"type": "BoxCollider", "fields": {"size": [0.4, 0.4, 0.4]}}]})");
  ASSERT_TRUE(f.ray->isObject);
  EXPECT_EQ(f.ray->Hited_Object.entity.Get(), f.E(101));
  EXPECT_EQ(f.ray->Read_Hited(), f.E(100));
}

TEST(ReadRayTest, KeepsItsScreenPointWhenTheScreenChanges) {
  Fixture f = Load(Target(100, "Box", ""));
  const Platform::Vec2 at = f.ray->ScreenCenterPoint;
  EXPECT_EQ(at, (Platform::Vec2{f.world->GetDevice().ScreenWidth() * 0.5f, f.world->GetDevice().ScreenHeight() * 0.5f}));
  f.world->GetDevice().SetScreenSize(f.world->GetDevice().ScreenWidth() * 2, f.world->GetDevice().ScreenHeight());
  f.Idle(2);
  EXPECT_EQ(f.ray->ScreenCenterPoint, at);
  // The old centre is now in the left half of the wider screen: the ray turns left, off the box.
  EXPECT_LT(f.ray->ray.direction.x, -0.1f);
  EXPECT_EQ(f.ray->Read_Hited(), nullptr);
}

TEST(ReadRayTest, TheCrosshairStaysWhereTheRayGoes) {
  Fixture f = Load(R"({"id": 100, "name": "Canvas", "components": [{"type": "Canvas", "fields": {
      "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5}}, {"type": "RectTransform"}]},
    {"id": 101, "name": "Crosshair", "parent": 100, "components": [{"type": "RectTransform", "fields": {
      "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [6, 6]}}, {"type": "Crosshair"}]})");
  Platform::Device& device = f.world->GetDevice();
  auto* canvas = f.On<Platform::Canvas>(100);
  auto* rect = f.On<Platform::RectTransform>(101);
  auto onScreen = [&] {
    return rect->GetAnchoredPosition() * canvas->ScaleFactor(device.ScreenWidth(), device.ScreenHeight());
  };
  EXPECT_LT((onScreen() - f.ray->ScreenCenterPoint).Length(), 0.01f);
  device.SetScreenSize(1920, 1080);
  f.Idle(2);
  EXPECT_LT((onScreen() - f.ray->ScreenCenterPoint).Length(), 0.01f);
  EXPECT_EQ(f.ray->ScreenCenterPoint, (Platform::Vec2{640, 360})) << "the ray's point is the old centre";
}

TEST(ReadRayTest, ReadingDoesNotCastAgain) {
  Fixture f = Load(Target(100, "Box", ""));
  ASSERT_EQ(f.ray->Read_Hited(), f.E(100));
  // Moved away between frames: the stored hit is what is reported until the next cast.
  f.E(100)->GetTransform().SetPosition({5, 1.5f, 1.5f});
  EXPECT_EQ(f.ray->Read_Hited(), f.E(100));
  f.Idle(2);
  EXPECT_EQ(f.ray->Read_Hited(), nullptr);
}
