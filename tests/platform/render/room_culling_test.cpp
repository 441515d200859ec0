// Occlusion by rooms on a row of three rooms, A | B | C along +x: a hinged door in the A–B
// doorway, an open doorway between B and C near C's far side wall. What the main camera's
// frame leaves out is checked from the gathered frame (no GL), and on a real GL context the
// picture must be the same with and without the rooms while the draw count drops.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/render/frame_input.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/offscreen_context.h"
#include "platform/render/render_system.h"
#include "platform/render/render_types.h"
#include "platform/render/room_culling.h"

namespace {

using namespace Platform;

std::string V(Vec3 v) { return "[" + std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z) + "]"; }

std::string Solid(int id, const std::string& name, Vec3 pos, Vec3 size, Vec3 glow, int parent = 0) {
  return R"(,{"id": )" + std::to_string(id) + R"(, "name": ")" + name + R"(", "parent": )" + std::to_string(parent) +
         R"(, "position": )" + V(pos) + R"(, "scale": )" + V(size) +
         R"(, "components": [{"type": "MeshRenderer", "fields": {"color": [0, 0, 0], "emission": )" + V(glow) + "}}]}";
}

// The B–C doorway is 0.6 wide, centred on z = 3.5; the A–B doorway spans z 1.4..2.6.
std::string Rooms(Vec3 eye, float yaw, float doorYaw) {
  std::string s = R"({"settings": {"render": {"ambient": [0, 0, 0], "skyColor": [0, 0, 0], "fog": false}},
    "entities": [
    {"id": 1, "name": "Cam", "tag": "MainCamera", "position": )" +
                  V(eye) + R"(, "rotation": [0, )" + std::to_string(yaw) + R"(, 0],
     "components": [{"type": "Camera", "fields": {"fieldOfView": 60}}]},
    {"id": 2, "name": "Room A", "components": []},
    {"id": 3, "name": "A Bounds", "parent": 2, "position": [2, 1.5, 2], "scale": [4, 3, 4], "components": [{"type": "RoomCell"}]},
    {"id": 4, "name": "Room B", "components": []},
    {"id": 5, "name": "B Bounds", "parent": 4, "position": [6, 1.5, 2], "scale": [4, 3, 4], "components": [{"type": "RoomCell"}]},
    {"id": 6, "name": "Room C", "components": []},
    {"id": 7, "name": "C Bounds", "parent": 6, "position": [10, 1.5, 2], "scale": [4, 3, 4], "components": [{"type": "RoomCell"}]},
    {"id": 20, "name": "Door AB", "position": [4, 0, 1.4], "rotation": [0, )" +
                  std::to_string(doorYaw) + R"(, 0], "components": []},
    {"id": 30, "name": "Portals", "components": []},
    {"id": 31, "name": "Portal AB", "parent": 30, "position": [4, 1.1, 2], "components": [{"type": "RoomPortal",
      "fields": {"roomA": {"entity": 3}, "roomB": {"entity": 5}, "size": [0, 2.24, 1.24], "door": {"entity": 20}}}]},
    {"id": 32, "name": "Portal BC", "parent": 30, "position": [8, 1.1, 3.5], "components": [{"type": "RoomPortal",
      "fields": {"roomA": {"entity": 5}, "roomB": {"entity": 7}, "size": [0, 2.24, 0.64]}}]})";
  const Vec3 wall(0.25f, 0.25f, 0.25f);
  // The panel overlaps the frame by 2 cm: the door closes tight.
  s += Solid(21, "Door AB Panel", {0, 1.1f, 0.6f}, {0.1f, 2.24f, 1.24f}, {0.5f, 0.3f, 0.1f}, 20);
  s += Solid(10, "Wall AB Left", {4, 1.5f, 0.7f}, {0.2f, 3, 1.4f}, wall);
  s += Solid(11, "Wall AB Right", {4, 1.5f, 3.3f}, {0.2f, 3, 1.4f}, wall);
  s += Solid(12, "Wall AB Lintel", {4, 2.6f, 2}, {0.2f, 0.8f, 1.2f}, wall);
  s += Solid(13, "Wall BC Left", {8, 1.5f, 1.6f}, {0.2f, 3, 3.2f}, wall);
  s += Solid(14, "Wall BC Right", {8, 1.5f, 3.9f}, {0.2f, 3, 0.2f}, wall);
  s += Solid(15, "Wall BC Lintel", {8, 2.6f, 3.5f}, {0.2f, 0.8f, 0.6f}, wall);
  s += Solid(16, "Wall C End", {12, 1.5f, 2}, {0.2f, 3, 4}, wall);
  s += Solid(40, "Thing A", {1.5f, 1, 3.2f}, {0.4f, 0.4f, 0.4f}, {1, 0, 0});
  s += Solid(41, "Thing B", {6, 1, 2}, {0.4f, 0.4f, 0.4f}, {0, 1, 0});
  s += Solid(42, "Thing C", {10, 1, 3.5f}, {0.4f, 0.4f, 0.4f}, {0, 0, 1});
  // Across the A–B wall (in no single room) and above the rooms (in none).
  s += Solid(43, "Across", {4, 0.3f, 0.3f}, {0.4f, 0.4f, 0.4f}, {1, 1, 0});
  s += Solid(44, "Above", {2, 4.5f, 2}, {0.4f, 0.4f, 0.4f}, {1, 0, 1});
  return s + "]}";
}

struct Case {
  const char* name;
  Vec3 eye;
  float yaw, doorYaw;
  bool hidesB, hidesC;
  bool hiddenInFront;  // what is hidden lies in the view's frustum (so the draw count drops)
};

// Facing +x is yaw 90.
const Case kCases[] = {
    {"door shut, facing it", {1, 1.5f, 2}, 90, 0, true, true, true},
    {"door within its closed angle", {1, 1.5f, 2}, 90, 1, true, true, true},
    {"door ajar", {1, 1.5f, 2}, 90, 30, false, false, false},
    {"door open", {1, 1.5f, 2}, 90, 90, false, false, false},
    {"door open, turned away", {1, 1.5f, 2}, -90, 90, true, true, false},
    {"door open, far doorway outside the view through it", {1, 1.5f, 2.4f}, 90, 90, false, true, true},
    {"door shut, eye in the doorway of the open room", {7.9f, 1.5f, 3.5f}, 90, 0, false, false, false},
};

bool Hidden(const FrameInput& f, World& w, const std::string& name) {
  const Entity* e = w.GetScene().FindByName(name);
  for (const DrawItem& d : f.draws)
    if (e && d.source == e->GetComponent<MeshRenderer>()) return d.roomHidden;
  ADD_FAILURE() << name << " is not drawn at all";
  return false;
}

class RoomCullingTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterRenderTypes(TypeRegistry::Global()); }
  World& Load(const std::string& json) {
    world_ = std::make_unique<World>(WorldOptions{});
    EXPECT_TRUE(world_->LoadSceneFromText(json, "rooms")) << world_->LastError();
    world_->Step(1.0f / 60);
    return *world_;
  }
  std::unique_ptr<World> world_;
};

TEST_F(RoomCullingTest, HidesExactlyTheRoomsTheViewCannotReach) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    World& w = Load(Rooms(c.eye, c.yaw, c.doorYaw));
    RenderSystem& rs = w.GetOrAddSystem<RenderSystem>();
    const FrameInput& f = rs.Gather(640, 360);
    EXPECT_FALSE(rs.Rooms().Stats().everything);
    EXPECT_EQ(Hidden(f, w, "Thing B"), c.hidesB);
    EXPECT_EQ(Hidden(f, w, "Thing C"), c.hidesC);
    EXPECT_EQ(Hidden(f, w, "Wall C End"), c.hidesC);
    // The walls between two rooms belong to both, so stay while either is seen.
    EXPECT_EQ(Hidden(f, w, "Wall BC Left"), c.hidesB && c.hidesC);
    for (const char* kept : {"Wall AB Left", "Across", "Above"}) EXPECT_FALSE(Hidden(f, w, kept)) << kept;
    EXPECT_EQ(Hidden(f, w, "Thing A"), c.eye.x > 4) << "the camera's own room";
  }
}

const DrawItem* DrawOf(const FrameInput& f, World& w, const std::string& name) {
  const Entity* e = w.GetScene().FindByName(name);
  for (const DrawItem& d : f.draws)
    if (e && d.source == e->GetComponent<MeshRenderer>()) return &d;
  ADD_FAILURE() << name << " is not drawn at all";
  return nullptr;
}

// Seen through the open door, room B's things are drawn only inside the doorway's outline on
// screen, and room C's inside the part of it the far doorway leaves.
TEST_F(RoomCullingTest, RoomsBeyondADoorwayAreClippedToItsOutline) {
  World& w = Load(Rooms({1, 1.5f, 2}, 90, 90));
  RenderSystem& rs = w.GetOrAddSystem<RenderSystem>();
  const FrameInput& f = rs.Gather(640, 360);
  const CameraItem& cam = f.cameras.front();
  const Mat4 vp = cam.projection * cam.view;
  ViewRect door{1e9f, 1e9f, -1e9f, -1e9f};
  for (const Vec3 p : {Vec3{4, 0, 1.4f}, Vec3{4, 2.2f, 1.4f}, Vec3{4, 0, 2.6f}, Vec3{4, 2.2f, 2.6f}}) {
    const Vec4 c = vp * Vec4(p, 1);
    door = {std::min(door.x0, c.x / c.w), std::min(door.y0, c.y / c.w), std::max(door.x1, c.x / c.w), std::max(door.y1, c.y / c.w)};
  }
  const DrawItem* b = DrawOf(f, w, "Thing B");
  const DrawItem* c = DrawOf(f, w, "Thing C");
  ASSERT_TRUE(b && c);
  EXPECT_GT(rs.Rooms().Stats().drawsClipped, 0);
  const float slack = 0.03f;  // the portal is 2 cm bigger than the opening
  for (const DrawItem* d : {b, c}) {
    EXPECT_FALSE(d->seenThrough.Whole());
    EXPECT_FALSE(d->seenThrough.Empty());
    EXPECT_GE(d->seenThrough.x0, door.x0 - slack);
    EXPECT_GE(d->seenThrough.y0, door.y0 - slack);
    EXPECT_LE(d->seenThrough.x1, door.x1 + slack);
    EXPECT_LE(d->seenThrough.y1, door.y1 + slack);
  }
  // The far doorway is narrower than the near one and off to its side.
  EXPECT_LT(c->seenThrough.x1 - c->seenThrough.x0, b->seenThrough.x1 - b->seenThrough.x0);
  // The camera's own room, and what lies in no single room, are seen whole.
  for (const char* whole : {"Thing A", "Across", "Above", "Wall AB Left"}) {
    const DrawItem* d = DrawOf(f, w, whole);
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->seenThrough.Whole()) << whole;
  }
}

// A row of rooms 2 m long along +x with a doorway in every wall between, all in line: the
// walk down it goes deeper than it may, and what lies past that must still be drawn.
std::string Row(int rooms) {
  std::string s = R"({"settings": {"render": {"ambient": [0, 0, 0], "skyColor": [0, 0, 0], "fog": false}},
    "entities": [
    {"id": 1, "name": "Cam", "tag": "MainCamera", "position": [0.5, 1.5, 1], "rotation": [0, 90, 0],
     "components": [{"type": "Camera", "fields": {"fieldOfView": 60}}]})";
  for (int i = 0; i < rooms; ++i) {
    const std::string x = std::to_string(i * 2 + 1), id = std::to_string(100 + i);
    s += R"(,{"id": )" + id + R"(, "name": "Bounds )" + std::to_string(i) + R"(", "position": [)" + x +
         R"(, 1.5, 1], "scale": [2, 3, 2], "components": [{"type": "RoomCell"}]})";
    if (i > 0)
      s += R"(,{"id": )" + std::to_string(200 + i) + R"(, "name": "Door )" + std::to_string(i) + R"(", "position": [)" +
           std::to_string(i * 2) + R"(, 1.1, 1], "components": [{"type": "RoomPortal", "fields": {"roomA": {"entity": )" +
           std::to_string(99 + i) + R"(}, "roomB": {"entity": )" + id + R"(}, "size": [0, 2.2, 1.2]}}]})";
  }
  s += Solid(300, "Far Thing", {static_cast<float>(rooms * 2 - 1), 1.2f, 1}, {0.4f, 0.4f, 0.4f}, {1, 1, 1});
  return s + "]}";
}

TEST_F(RoomCullingTest, AWalkDeeperThanItMayStillSeesWhatLiesAhead) {
  World& w = Load(Row(16));
  RenderSystem& rs = w.GetOrAddSystem<RenderSystem>();
  const FrameInput& f = rs.Gather(640, 360);
  EXPECT_FALSE(rs.Rooms().Stats().everything) << "gave up on the rooms";
  EXPECT_EQ(rs.Rooms().Stats().roomsSeen, 16);
  EXPECT_FALSE(Hidden(f, w, "Far Thing"));
}

void DropRooms(World& w) {
  for (const char* bounds : {"A Bounds", "B Bounds", "C Bounds"}) w.GetScene().FindByName(bounds)->SetActive(false);
}

TEST_F(RoomCullingTest, CameraOutsideEveryRoomOrNoRoomsSeesEverything) {
  for (const bool outside : {true, false}) {
    World& w = Load(Rooms(outside ? Vec3{-3, 1.5f, 2} : Vec3{1, 1.5f, 2}, 90, 0));
    if (!outside) DropRooms(w);
    RenderSystem& rs = w.GetOrAddSystem<RenderSystem>();
    const FrameInput& f = rs.Gather(640, 360);
    EXPECT_TRUE(rs.Rooms().Stats().everything);
    for (const DrawItem& d : f.draws) EXPECT_FALSE(d.roomHidden);
  }
}

TEST_F(RoomCullingTest, DoorStateIsReadEveryFrameAndGoneDoorsLeaveThePortalOpen) {
  World& w = Load(Rooms({1, 1.5f, 2}, 90, 0));
  RenderSystem& rs = w.GetOrAddSystem<RenderSystem>();
  Entity* door = w.GetScene().FindByName("Door AB");
  ASSERT_NE(door, nullptr);
  EXPECT_TRUE(Hidden(rs.Gather(640, 360), w, "Thing B"));
  door->GetTransform().SetLocalEulerAngles({0, 45, 0});
  EXPECT_FALSE(Hidden(rs.Gather(640, 360), w, "Thing B"));
  door->GetTransform().SetLocalEulerAngles({0, 0, 0});
  EXPECT_TRUE(Hidden(rs.Gather(640, 360), w, "Thing B"));
  // The panel is a child of the door: deactivating the door takes it away, so the way is open.
  door->SetActive(false);
  EXPECT_FALSE(Hidden(rs.Gather(640, 360), w, "Thing B"));
}

// A window in A's far wall (x = 0) to the outside: the sky behind the scene is drawn only when
// the view goes out through it and nothing drawn covers it.
TEST_F(RoomCullingTest, TheSkyIsHiddenUnlessTheViewGoesOutWhereNothingCoversIt) {
  struct SkyCase {
    const char* name;
    Vec3 eye;
    float yaw;
    bool covered, skyHidden;
  };
  const SkyCase cases[] = {
      {"facing an open window", {2, 1.5f, 2}, -90, false, false},
      {"facing a window with a panel behind it", {2, 1.5f, 2}, -90, true, true},
      {"turned away from an open window", {2, 1.5f, 2}, 90, false, true},
      {"outside every room", {-3, 1.5f, 2}, 90, true, false},
  };
  for (const SkyCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string json = Rooms(c.eye, c.yaw, 0);
    json.resize(json.size() - 2);
    json += std::string(R"(,{"id": 33, "name": "Portal A-Outside", "parent": 30, "position": [0, 1.5, 2], "components": [{"type": "RoomPortal",
      "fields": {"roomA": {"entity": 3}, "size": [0, 1.2, 1.4], "skyCovered": )") +
            (c.covered ? "true" : "false") + "}}]}]}";
    World& w = Load(json);
    const FrameInput& f = w.GetOrAddSystem<RenderSystem>().Gather(640, 360);
    EXPECT_EQ(f.skyHidden, c.skyHidden);
  }
}

// On a real context: the same picture with and without the rooms, fewer draws with them.
TEST_F(RoomCullingTest, PictureUnchangedAndFewerDraws) {
  std::string error;
  std::unique_ptr<OffscreenContext> context = OffscreenContext::Create(error);
  if (!context) GTEST_SKIP() << "no offscreen OpenGL: " << error;
  constexpr int kW = 320, kH = 180;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Bitmap pictures[2];
    int draws[2] = {0, 0};
    for (int culled = 0; culled < 2; ++culled) {
      World& w = Load(Rooms(c.eye, c.yaw, c.doorYaw));
      if (!culled) DropRooms(w);
      RenderSystem& rs = w.GetOrAddSystem<RenderSystem>();
      ASSERT_TRUE(rs.InitializeGl(error)) << error;
      rs.RenderFrame(kW, kH);
      ASSERT_TRUE(rs.ReadLastFrame(pictures[culled]));
      draws[culled] = rs.Stats()->drawCalls;
      rs.ReleaseGl();
    }
    ASSERT_EQ(pictures[0].width, pictures[1].width);
    int differ = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        for (int k = 0; k < 3; ++k) differ += pictures[0].Pixel(x, y)[k] != pictures[1].Pixel(x, y)[k];
    EXPECT_EQ(differ, 0) << "culling changed the picture";
    if (c.hiddenInFront)
      EXPECT_LT(draws[1], draws[0]);
    else
      EXPECT_EQ(draws[1], draws[0]);
  }
}

}  // namespace
