// The real level's house, headless: both floors are one navmesh and every patrol point can be
// walked to; every room has a patrol point; the static geometry in a room hangs under its room
// and every doorway joins two rooms; every placement group has room for its templates; no spawn
// point is buried in a solid; the stairs can be climbed; and the hiding places hide by the
// enemy's own sight rules (a closed wardrobe, the space under the high bed), while the same
// player in the open, just as close, is caught.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "escape_driver.h"
#include "game/enemy/ai_base_class.h"
#include "game/game_flow/spown_point.h"
#include "game/house/door.h"
#include "platform/core/entity.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_static.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/physics.h"

namespace {

using Com::Vostrane::EnemySetup::AI_BASE_CLASS;
using Com::Vostrane::Environmet::Door;
using EscapeDriver::Driver;
using Platform::Vec3;

constexpr float kUpperFloor = 3.3f;

struct RoomBox {
  std::string name;
  Vec3 lo, hi;
  bool Holds(Vec3 p, float margin = 0) const {
    return p.x > lo.x - margin && p.x < hi.x + margin && p.z > lo.z - margin && p.z < hi.z + margin &&
           p.y > lo.y - 0.2f - margin && p.y < hi.y + margin;
  }
};

bool UnderARoom(const Platform::Entity* e) {
  for (; e; e = e->Parent())
    if (e->Name().rfind("Room ", 0) == 0) return true;
  return false;
}

std::vector<RoomBox> Rooms(Platform::Scene& scene) {
  std::vector<RoomBox> out;
  for (auto& e : scene.Entities()) {
    const std::string& n = e->Name();
    if (n.rfind("Room ", 0) != 0) continue;
    const std::string room = n.substr(5);
    Platform::Entity* bounds = scene.FindByName(room + " Bounds");
    if (!bounds) continue;
    const Vec3 c = bounds->GetTransform().Position(), s = bounds->GetTransform().LocalScale();
    out.push_back({room, c - s * 0.5f, c + s * 0.5f});
  }
  return out;
}

std::unique_ptr<Platform::World> LoadLevel(const char* mode, uint64_t seed) {
  Com::Vostrane::RegisterGameTypes();
  Platform::WorldOptions o;
  o.seeded = true;
  o.seed = seed;
  auto world = std::make_unique<Platform::World>(o);
  world->Settings().SetString("GameMod", mode);
  EXPECT_TRUE(world->LoadScene("01_Level")) << world->LastError();
  return world;
}

TEST(HouseLevel, BothFloorsAreOneNavmeshAndEveryRoomHasAReachablePatrolPoint) {
  auto world = LoadLevel("Easy", 1);
  const Platform::NavMesh* mesh = world->GetOrAddSystem<Platform::NavigationSystem>().EnsureMesh();
  ASSERT_NE(mesh, nullptr);
  Platform::Scene& scene = world->GetScene();
  Platform::Entity* enemy = scene.FindWithTag("Enemy");
  ASSERT_NE(enemy, nullptr);
  const Vec3 start = enemy->GetTransform().Position();
  const std::vector<Platform::Entity*> points = scene.FindAllWithTag("Patrol_Point");
  int upstairs = 0;
  for (Platform::Entity* p : points) {
    const Vec3 at = p->GetTransform().Position();
    if (at.y > kUpperFloor - 0.1f) ++upstairs;
    Vec3 snapped;
    ASSERT_TRUE(mesh->FindNearestPoint(at, {0.2f, 0.5f, 0.2f}, snapped)) << p->Name() << " is not on free floor";
    EXPECT_LT(std::hypot(snapped.x - at.x, snapped.z - at.z), 0.05f) << p->Name() << " stands off the navmesh";
    EXPECT_TRUE(mesh->IsReachable(start, at, {0.3f, 0.5f, 0.3f})) << p->Name() << " cannot be walked to";
  }
  EXPECT_GE(upstairs, 4);

  const std::vector<RoomBox> rooms = Rooms(scene);
  EXPECT_GE(rooms.size(), 12u);
  for (const RoomBox& room : rooms) {
    if (room.name == "Hidden Room") continue;  // behind a door the enemy cannot open
    bool covered = false;
    for (Platform::Entity* p : points) covered = covered || room.Holds(p->GetTransform().Position());
    EXPECT_TRUE(covered) << "no patrol point in " << room.name;
  }
}

TEST(HouseLevel, StaticGeometryHangsUnderItsRoomAndEveryDoorwayJoinsTwoRooms) {
  auto world = LoadLevel("Easy", 1);
  Platform::Scene& scene = world->GetScene();
  const std::vector<RoomBox> rooms = Rooms(scene);
  auto find = [&](const std::string& name) -> const RoomBox* {
    for (const RoomBox& r : rooms)
      if (r.name == name) return &r;
    return nullptr;
  };
  // What shapes the navmesh stands still: inside a room's box it must be under a room, unless
  // it moves with a door.
  int checked = 0;
  for (Platform::NavMeshStatic* marker : scene.FindAll<Platform::NavMeshStatic>()) {
    const Platform::Entity& e = marker->GetEntity();
    const Vec3 at = e.GetTransform().Position();
    bool inRoom = false;
    for (const RoomBox& r : rooms) inRoom = inRoom || r.Holds(at, -0.05f);
    if (!inRoom || e.GetComponentInParent<Door>()) continue;
    ++checked;
    EXPECT_TRUE(UnderARoom(&e)) << e.Name() << " stands in a room but hangs under none";
  }
  EXPECT_GT(checked, 100);

  std::vector<Vec3> doorways;
  for (auto& e : scene.Entities()) {
    const std::string& n = e->Name();
    if (n.rfind("Doorway ", 0) != 0) continue;
    SCOPED_TRACE(n);
    const size_t bar = n.find(" | ");
    ASSERT_NE(bar, std::string::npos);
    const RoomBox* a = find(n.substr(8, bar - 8));
    const RoomBox* b = find(n.substr(bar + 3));
    ASSERT_TRUE(a && b) << "names a room that does not exist";
    const Vec3 at = e->GetTransform().Position();
    EXPECT_TRUE(a->Holds(at, 0.15f) && b->Holds(at, 0.15f)) << "does not lie between its two rooms";
    doorways.push_back(at);
  }
  EXPECT_GE(doorways.size(), 14u);
  // Every door of the house closes a doorway (a wardrobe's doors belong to its room).
  for (Door* door : scene.FindAll<Door>()) {
    if (UnderARoom(&door->GetEntity())) continue;
    const Platform::Entity* panel = scene.FindByName(door->GetEntity().Name() + " Panel");
    ASSERT_NE(panel, nullptr) << door->GetEntity().Name();
    const Vec3 p = panel->GetTransform().Position();
    bool closes = false;
    for (const Vec3& d : doorways) closes = closes || (std::hypot(p.x - d.x, p.z - d.z) < 0.2f && std::fabs(p.y - d.y) < 0.2f);
    EXPECT_TRUE(closes) << door->GetEntity().Name() << " is in no doorway";
  }
}

TEST(HouseLevel, EveryGroupHasRoomForItsTemplatesAndNoSpawnPointIsBuried) {
  Driver d(1);
  ASSERT_TRUE(d.Ready());
  auto* m = d.Scene().FindFirst<Com::Vostrane::Manager::GameManager>();
  ASSERT_NE(m, nullptr);
  struct Group {
    const char* name;
    const std::vector<Platform::Ref<Com::Vostrane::Player::SpownPoint>>& points;
    size_t templates;
  };
  const Group groups[] = {{"big", m->_Big_Object_Spown_Point, m->_Big_Object.size()},
                          {"small", m->_Small_Object_Spown_Point, m->_Small_Object.size()},
                          {"inside", m->_House_Inside_Object_Spown_Point, m->_House_Inside_Objects.size()},
                          {"shotgun", m->_Shotgun_Spown_Point, m->_Shotgun.size()}};
  const Platform::LayerMask solids = Platform::LayerTable::DefaultRaycastLayers();
  for (const Group& g : groups) {
    SCOPED_TRACE(g.name);
    // Twice the templates, so a draw still leaves choice, and on both floors.
    EXPECT_GE(g.points.size(), 2 * g.templates);
    int upstairs = 0;
    for (const auto& p : g.points) {
      ASSERT_TRUE(p);
      const Vec3 at = p->GetTransform().Position();
      if (at.y > kUpperFloor - 0.1f) ++upstairs;
      // An item's middle sits a few centimetres over the point: that must be free space.
      EXPECT_FALSE(Platform::Physics::CheckSphere(d.World(), at + Vec3{0, 0.06f, 0}, 0.04f, solids, false))
          << p->GetEntity().Name() << " at (" << at.x << ", " << at.y << ", " << at.z << ") is inside something";
    }
    EXPECT_GE(upstairs, 1);
  }
}

TEST(HouseLevel, ThePlayerClimbsTheStairsToTheLandingAndComesDown) {
  Driver d(2);
  ASSERT_TRUE(d.Ready());
  ASSERT_TRUE(d.WaitForIntro());
  Platform::Entity& player = d.Player();
  player.GetTransform().SetPosition({-2.0f, 0.05f, 9.3f});
  d.Idle(5);
  ASSERT_TRUE(d.Walk({{-2.85f, 0, 9.8f}, {-2.85f, 0, 11.2f}, {2.6f, 0, 11.2f}, {2.6f, 0, 9.2f}}));
  EXPECT_NEAR(player.GetTransform().Position().y, kUpperFloor, 0.1f) << "not on the landing";
  ASSERT_TRUE(d.Walk({{2.6f, 0, 11.2f}, {-2.85f, 0, 11.2f}, {-2.85f, 0, 9.4f}}));
  EXPECT_LT(player.GetTransform().Position().y, 0.2f) << "not back in the corridor";
}

// One case: the player's place and posture, the enemy's place, the doors to shut, and whether
// the enemy must catch.
struct HideCase {
  const char* what;
  Vec3 player;
  bool crouch;
  Vec3 enemy;
  std::vector<std::string> shut;
  bool caught;
};

TEST(HouseLevel, AHiddenPlayerInsideTheCatchRadiusIsNotCaughtAndAVisibleOneIs) {
  const std::vector<HideCase> cases = {
      {"in the wardrobe, doors shut", {-9.0f, 0.07f, -0.62f}, false, {-9.0f, 0, -1.95f},
       {"Wardrobe Door L", "Wardrobe Door R"}, false},
      {"in the wardrobe, doors open", {-9.0f, 0.07f, -0.62f}, false, {-9.0f, 0, -1.95f}, {}, true},
      {"crouched under the bed", {-8.6f, 0.02f, -5.9f}, true, {-7.35f, 0, -5.9f}, {}, false},
      {"standing by the bed", {-7.3f, 0.02f, -4.2f}, false, {-7.25f, 0, -5.5f}, {}, true},
  };
  for (const HideCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto level = LoadLevel("Easy", 3);
    Platform::World& world = *level;
    Platform::Scene& scene = world.GetScene();
    auto* manager = scene.FindFirst<Com::Vostrane::Manager::GameManager>();
    auto* input = scene.FindFirst<Com::Vostrane::InputSystem::Cross_Input>();
    auto* player = scene.FindFirst<Com::Vostrane::Player::Movement>();
    AI_BASE_CLASS* ai = scene.FindFirst<AI_BASE_CLASS>();
    ASSERT_TRUE(manager && input && player && ai);
    auto step = [&](int frames) {
      for (int i = 0; i < frames; ++i) world.Step(EscapeDriver::kFrame);
    };
    step(1);
    for (int i = 0; i < 60 * 30 && manager->isCutScene; ++i) step(1);
    ASSERT_FALSE(manager->isCutScene);
    ASSERT_TRUE(ai->c_Agent);
    // The enemy far away while the player gets into place: crouched first when the case
    // crouches, then put there, then the doors shut behind.
    for (const char* leaf : {"Wardrobe Door L", "Wardrobe Door R"})
      scene.FindByName(leaf)->GetComponent<Door>()->isDoor_Open = true;
    ai->c_Agent->Warp({8.0f, 0, 6.0f});
    input->isCrouch = c.crouch;
    step(60);
    player->GetTransform().SetPosition(c.player);
    step(30);
    for (const std::string& leaf : c.shut) scene.FindByName(leaf)->GetComponent<Door>()->isDoor_Open = false;
    step(60);
    const Vec3 placed = player->GetTransform().Position();
    ASSERT_LT(std::hypot(placed.x - c.player.x, placed.z - c.player.z), 0.15f) << "the player was pushed out";
    bool caught = false;
    bool alwaysInReach = true;
    for (int frame = 0; frame < 90 && !caught; ++frame) {
      ai->c_Agent->Warp(c.enemy);
      step(1);
      alwaysInReach = alwaysInReach && ai->isRed_Area;
      caught = ai->isAttack && !player->isMove;
    }
    // Inside the red area all along: only sight decides.
    EXPECT_TRUE(alwaysInReach);
    EXPECT_EQ(caught, c.caught) << "enemy at (" << ai->GetTransform().Position().x << ", " << ai->GetTransform().Position().y
                                << ", " << ai->GetTransform().Position().z << "), player at (" << placed.x << ", "
                                << placed.y << ", " << placed.z << ")";
    if (!c.caught) EXPECT_TRUE(ai->isObstricalInMiddle);
  }
}

}  // namespace
