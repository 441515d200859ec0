// A small floor plan for the navigation tests: two rooms joined by a doorway in the wall
// at x = 6, a table in the west room, and a separate platform nothing can walk to.
//
//   z=6 +-----------+-----------+
//       |  [table]  |           |
//       |           |           |        +---+
//       |           =  doorway  |        |   |  platform (x 18.5..21.5)
//       |   room A  |  room B   |        +---+
//   z=0 +-----------+-----------+
//      x=0         x=6         x=12
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/navigation/nav_geometry.h"

namespace NavTest {

struct Box {
  const char* name;
  Platform::Vec3 center;
  Platform::Vec3 half;
  Platform::NavArea area;
};

inline const Platform::Vec3 kWallHalf{0.1f, 1.25f, 1.1f};

inline std::vector<Box> FloorPlan(bool doorwayOpen = true) {
  using Platform::NavArea;
  std::vector<Box> boxes = {
      {"Floor", {6, -0.1f, 3}, {6, 0.1f, 3}, NavArea::Walkable},
      {"WallSouth", {6, 1.25f, -0.1f}, {6.2f, 1.25f, 0.1f}, NavArea::Obstacle},
      {"WallNorth", {6, 1.25f, 6.1f}, {6.2f, 1.25f, 0.1f}, NavArea::Obstacle},
      {"WallWest", {-0.1f, 1.25f, 3}, {0.1f, 1.25f, 3.2f}, NavArea::Obstacle},
      {"WallEast", {12.1f, 1.25f, 3}, {0.1f, 1.25f, 3.2f}, NavArea::Obstacle},
      // The dividing wall leaves the doorway z 2.2..3.8 open.
      {"DividerSouth", {6, 1.25f, 1.1f}, kWallHalf, NavArea::Obstacle},
      {"DividerNorth", {6, 1.25f, 4.9f}, kWallHalf, NavArea::Obstacle},
      {"Table", {2, 0.4f, 4.5f}, {0.6f, 0.4f, 0.6f}, NavArea::Obstacle},
      {"Platform", {20, -0.1f, 3}, {1.5f, 0.1f, 1.5f}, NavArea::Walkable},
  };
  if (!doorwayOpen) boxes.push_back({"DoorwayBricked", {6, 1.25f, 3}, {0.1f, 1.25f, 0.8f}, NavArea::Obstacle});
  return boxes;
}

inline std::string Num(float v) { return std::to_string(v); }
inline std::string Vec(Platform::Vec3 v) { return "[" + Num(v.x) + ", " + Num(v.y) + ", " + Num(v.z) + "]"; }

// One entity per box, with a box collider and a NavMeshStatic marker.
inline std::string BoxEntities(const std::vector<Box>& boxes, int firstId = 100) {
  std::string out;
  int id = firstId;
  for (const Box& b : boxes) {
    out += R"({"id": )" + std::to_string(id++) + R"(, "name": ")" + b.name + R"(", "position": )" + Vec(b.center) +
           R"(, "components": [{"type": "BoxCollider", "fields": {"size": )" + Vec(b.half * 2) +
           R"(}}, {"type": "NavMeshStatic", "fields": {"area": ")" +
           (b.area == Platform::NavArea::Walkable ? "walkable" : "obstacle") + R"("}}]},
)";
  }
  return out;
}

// A scene file: the floor plan, then `entities` (JSON objects, each followed by a comma
// or not), with an optional navigation settings object.
inline std::string SceneJson(const std::vector<Box>& boxes, const std::string& entities,
                             const std::string& navigationSettings = "{}") {
  std::string body = BoxEntities(boxes) + entities;
  while (!body.empty() && (body.back() == '\n' || body.back() == ',' || body.back() == ' ')) body.pop_back();
  return R"({"settings": {"navigation": )" + navigationSettings + R"(}, "entities": [
)" + body + "]}";
}

inline Platform::NavGeometry Geometry(const std::vector<Box>& boxes) {
  Platform::NavGeometry g;
  for (const Box& b : boxes) g.AddBox(b.center, b.half, b.area);
  return g;
}

// Inside the doorway, or clear of the dividing wall.
inline bool ClearOfDivider(Platform::Vec3 p) {
  return std::fabs(p.x - 6) > 0.1f || (p.z > 2.2f && p.z < 3.8f);
}

}  // namespace NavTest
