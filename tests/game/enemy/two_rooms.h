// Fixture for the enemy tests: two rooms joined by a doorway in the wall at x = 6, built as a
// scene file so the navmesh, the sight rays and the door probe all see the same walls.
//
//   z=6 +-----------+-----------+
//       |           |           |
//       |  room A   =  doorway  |  room B
//       |           |           |
//   z=0 +-----------+-----------+
//      x=0         x=6         x=12
#pragma once

#include <string>
#include <vector>

#include "platform/core/math.h"

namespace EnemyTest {

inline std::string Num(float v) { return std::to_string(v); }
inline std::string Vec(Platform::Vec3 v) { return "[" + Num(v.x) + ", " + Num(v.y) + ", " + Num(v.z) + "]"; }

struct RoomsOptions {
  Platform::Vec3 enemy{3, 0, 3};
  float enemyYaw = 0;
  Platform::Vec3 player{3, 0, 30};  // far outside the house unless a case says otherwise
  std::vector<Platform::Vec3> patrolPoints;
  bool door = false;
  // The level's own game manager, reading the mode from the settings store; otherwise the
  // test sets the mode flags on an inactive holder.
  bool liveManager = false;
};

// Entity ids the tests look up.
constexpr int kDoorId = 20;
constexpr int kEnemyId = 30;
constexpr int kPlayerId = 40;
constexpr int kCameraId = 41;
constexpr int kModeHolderId = 50;

inline std::string StaticBox(int id, const char* name, const char* layer, Platform::Vec3 center,
                             Platform::Vec3 size, const char* area) {
  return R"({"id": )" + std::to_string(id) + R"(, "name": ")" + name + R"(", "layer": ")" + layer +
         R"(", "position": )" + Vec(center) + R"(, "components": [{"type": "BoxCollider", "fields": {"size": )" +
         Vec(size) + R"(}}, {"type": "NavMeshStatic", "fields": {"area": ")" + area + R"("}}]})";
}

inline std::string TwoRooms(const RoomsOptions& o) {
  std::vector<std::string> e;
  e.push_back(StaticBox(1, "Floor", "Ground", {6, -0.1f, 3}, {12, 0.2f, 6}, "walkable"));
  e.push_back(StaticBox(2, "WallSouth", "Wall", {6, 1.25f, -0.1f}, {12.4f, 2.5f, 0.2f}, "obstacle"));
  e.push_back(StaticBox(3, "WallNorth", "Wall", {6, 1.25f, 6.1f}, {12.4f, 2.5f, 0.2f}, "obstacle"));
  e.push_back(StaticBox(4, "WallWest", "Wall", {-0.1f, 1.25f, 3}, {0.2f, 2.5f, 6.4f}, "obstacle"));
  e.push_back(StaticBox(5, "WallEast", "Wall", {12.1f, 1.25f, 3}, {0.2f, 2.5f, 6.4f}, "obstacle"));
  // The dividing wall leaves the doorway z 2.2..3.8 open.
  e.push_back(StaticBox(6, "DividerSouth", "Wall", {6, 1.25f, 1.1f}, {0.2f, 2.5f, 2.2f}, "obstacle"));
  e.push_back(StaticBox(7, "DividerNorth", "Wall", {6, 1.25f, 4.9f}, {0.2f, 2.5f, 2.2f}, "obstacle"));
  if (o.door) {
    // Hinged at the doorway's south post; it swings into room B.
    e.push_back(R"({"id": 20, "name": "Door", "tag": "Door", "layer": "Door", "position": [6, 0, 2.2],
      "rotation": [0, 0, 0], "components": [
        {"type": "BoxCollider", "fields": {"size": [0.1, 2.2, 1.6], "center": [0, 1.1, 0.8]}},
        {"type": "AudioSource", "fields": {"clip": "door_creak"}},
        {"type": "Door", "fields": {"Door_Open_Rotation": [0, 90, 0], "Door_Open_Red_Rotation": [0, -90, 0],
          "Door_Open_Timer": 0.3, "DoorRed": {"entity": 21}, "DoorAreaSize": [0.5, 1, 0.8], "l_Player": ["Player"]}}]})");
    e.push_back(R"({"id": 21, "name": "DoorRed", "position": [6.7, 1, 3]})");
  }
  e.push_back(R"({"id": 30, "name": "Enemy", "position": )" + Vec(o.enemy) + R"(, "rotation": [0, )" +
              Num(o.enemyYaw) + R"(, 0], "components": [{"type": "NavAgent"}, {"type": "Animator", "fields": {"controller": "enemy"}},
      {"type": "AI_BASE_CLASS"}, {"type": "Apply_AI"}]})");
  e.push_back(R"({"id": 31, "name": "EnemyBody", "tag": "Enemy", "layer": "Enemy", "parent": 30,
      "components": [{"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]}}]})");
  // The parts the enemy's animations pose.
  e.push_back(R"({"id": 32, "name": "Model", "parent": 30})");
  e.push_back(R"({"id": 33, "name": "Axe_Arm", "parent": 32, "position": [0.3, 1.4, 0]})");
  e.push_back(R"({"id": 40, "name": "Player", "tag": "Player", "layer": "Player", "position": )" + Vec(o.player) +
              R"(, "components": [{"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]}},
      {"type": "Movement"}]})");
  e.push_back(R"({"id": 41, "name": "PlayerCamera", "tag": "MainCamera", "parent": 40, "position": [0, 1.6, 0],
      "components": [{"type": "Camera"}]})");
  // Holds the mode flags without running the level's manager.
  e.push_back(R"({"id": 50, "name": "ModeHolder", "active": false, "components": [{"type": "GameManager"}]})");
  if (o.liveManager) e.push_back(R"({"id": 51, "name": "GameManager", "components": [{"type": "GameManager"}]})");
  int id = 60;
  for (Platform::Vec3 p : o.patrolPoints)
    e.push_back(R"({"id": )" + std::to_string(id++) + R"(, "name": "Point", "tag": "Patrol_Point", "position": )" +
                Vec(p) + "}");
  std::string out = R"({"entities": [)";
  for (size_t i = 0; i < e.size(); ++i) out += (i ? ",\n" : "") + e[i];
  return out + "]}";
}

}  // namespace EnemyTest
