/*
 * Draws the navmesh and what surrounds it from above and saves the picture as a PNG. Write
 * measures the navmesh first, because its bounds size the canvas and its heights decide between
 * one panel and two. Canvas then turns world X and Z into pixels of a chosen panel and paints
 * straight into its bitmap. There is no depth, so what is painted later covers or tints what came
 * before: colliders, then navmesh, then markers.
 */
#include "app/map_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "game/game_flow/game_manager.h"
#include "game/game_flow/spown_point.h"
#include "platform/core/bitmap.h"
#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/collider.h"
#include "platform/render/png_writer.h"

namespace App {

namespace {

using Platform::Vec3;

constexpr float kPixelsPerMetre = 28.0f;
constexpr float kMargin = 1.0f;

struct Rgb {
  uint8_t r, g, b;
};

// Holds one picture with its panels side by side; they share the same world rectangle, so a spot
// has the same place in each.
class Canvas {
 public:
  Canvas(float x0, float z0, float x1, float z1, int panels) : x0_(x0), z0_(z0), x1_(x1), z1_(z1) {
    // Rounds up so that a partial pixel still gets a column. A navmesh 10 m wide spans 12 m with
    // its margins, giving 336 pixels a panel, and two panels with the 8-pixel gap make 680.
    panelW_ = static_cast<int>(std::ceil((x1 - x0) * kPixelsPerMetre));
    panelH_ = static_cast<int>(std::ceil((z1 - z0) * kPixelsPerMetre));
    bmp.Resize(panelW_ * panels + 8 * (panels - 1), panelH_);
    for (size_t i = 0; i < bmp.rgba.size(); i += 4) {
      bmp.rgba[i] = 18, bmp.rgba[i + 1] = 18, bmp.rgba[i + 2] = 22, bmp.rgba[i + 3] = 255;
    }
  }
  // Pixel coordinates of a world point in a panel: +X to the right, +Z up the picture.
  float Px(int panel, float x) const { return panel * (panelW_ + 8) + (x - x0_) * kPixelsPerMetre; }
  float Py(float z) const { return (z - z0_) * kPixelsPerMetre; }

  void Blend(int x, int y, Rgb c, float a) {
    if (x < 0 || y < 0 || x >= bmp.width || y >= bmp.height) return;
    uint8_t* p = bmp.Pixel(x, y);
    // The weight must lie between 0 and 1 for the result to stay within a byte. Collider grey at
    // 0.8 over the background red of 18 gives 18 + 132 * 0.8, stored as 123.
    p[0] = static_cast<uint8_t>(p[0] + (c.r - p[0]) * a);
    p[1] = static_cast<uint8_t>(p[1] + (c.g - p[1]) * a);
    p[2] = static_cast<uint8_t>(p[2] + (c.b - p[2]) * a);
  }
  void Triangle(int panel, Vec3 a, Vec3 b, Vec3 c, Rgb col, float alpha) {
    const float ax = Px(panel, a.x), ay = Py(a.z), bx = Px(panel, b.x), by = Py(b.z), cx = Px(panel, c.x),
                cy = Py(c.z);
    // Twice the signed area in pixels. Triangles seen edge-on, such as those of a vertical wall,
    // come out near zero and are left out, which also keeps the divisions below from dividing by
    // zero.
    const float area = (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
    if (std::fabs(area) < 1e-6f) return;
    const int minX = static_cast<int>(std::floor(std::min({ax, bx, cx})));
    const int maxX = static_cast<int>(std::ceil(std::max({ax, bx, cx})));
    const int minY = static_cast<int>(std::floor(std::min({ay, by, cy})));
    const int maxY = static_cast<int>(std::ceil(std::max({ay, by, cy})));
    for (int y = minY; y <= maxY; ++y)
      for (int x = minX; x <= maxX; ++x) {
        const float px = x + 0.5f, py = y + 0.5f;
        // Dividing by the signed area makes the weights of an inside point positive for either
        // winding; the three sum to 1.
        const float w0 = ((bx - px) * (cy - py) - (cx - px) * (by - py)) / area;
        const float w1 = ((cx - px) * (ay - py) - (ax - px) * (cy - py)) / area;
        const float w2 = 1 - w0 - w1;
        if (w0 >= 0 && w1 >= 0 && w2 >= 0) Blend(x, y, col, alpha);
      }
  }
  void Disc(int panel, Vec3 p, float radiusPx, Rgb col) {
    const float cx = Px(panel, p.x), cy = Py(p.z);
    for (int y = static_cast<int>(cy - radiusPx) - 1; y <= static_cast<int>(cy + radiusPx) + 1; ++y)
      for (int x = static_cast<int>(cx - radiusPx) - 1; x <= static_cast<int>(cx + radiusPx) + 1; ++x)
        if ((x + 0.5f - cx) * (x + 0.5f - cx) + (y + 0.5f - cy) * (y + 0.5f - cy) <= radiusPx * radiusPx)
          Blend(x, y, col, 1);
  }
  void Square(int panel, Vec3 p, int half, Rgb col) {
    const int cx = static_cast<int>(Px(panel, p.x)), cy = static_cast<int>(Py(p.z));
    // A half of 4 gives 9 by 9 pixels, with the outermost ring black to set the marker off from
    // the map.
    for (int y = cy - half; y <= cy + half; ++y)
      for (int x = cx - half; x <= cx + half; ++x) Blend(x, y, (std::abs(x - cx) == half || std::abs(y - cy) == half) ? Rgb{0, 0, 0} : col, 1);
  }
  void Cross(int panel, Vec3 p, int half, Rgb col) {
    const int cx = static_cast<int>(Px(panel, p.x)), cy = static_cast<int>(Py(p.z));
    for (int d = -half; d <= half; ++d)
      for (int t = -1; t <= 1; ++t) {
        Blend(cx + d + t, cy + d, col, 1);
        Blend(cx + d + t, cy - d, col, 1);
      }
  }

  Platform::Bitmap bmp;

 private:
  float x0_, z0_, x1_, z1_;
  int panelW_ = 0, panelH_ = 0;
};

}  // namespace

bool MapWriter::Write(Platform::World& world, const std::string& path, std::string& error) {
  auto& nav = world.GetOrAddSystem<Platform::NavigationSystem>();
  const Platform::NavMesh* mesh = nav.EnsureMesh();
  if (!mesh) return error = "the scene has no navmesh to draw", false;
  std::vector<Vec3> navTris;
  mesh->AppendTriangles(navTris);
  if (navTris.empty()) return error = "the navmesh is empty", false;
  float x0 = 1e9f, z0 = 1e9f, x1 = -1e9f, z1 = -1e9f, ground = 1e9f;
  for (const Vec3& v : navTris) {
    x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), z0 = std::min(z0, v.z), z1 = std::max(z1, v.z);
    ground = std::min(ground, v.y);
  }
  // With the lowest navmesh vertex at 0.1 the split lies at 2.1; one vertex above it is enough for
  // a second panel.
  const float split = ground + kUpperFloorFrom;
  bool upper = false;
  float upperGround = 1e9f;
  for (const Vec3& v : navTris)
    if (v.y > split) upper = true, upperGround = std::min(upperGround, v.y);
  // The floor above stands on the highest walkable surface there is: the landing, not a stair.
  if (upper) {
    upperGround = -1e9f;
    for (const Vec3& v : navTris) upperGround = std::max(upperGround, v.y);
  }
  Canvas canvas(x0 - kMargin, z0 - kMargin, x1 + kMargin, z1 + kMargin, upper ? 2 : 1);
  auto panelOf = [&](float y) { return upper && y > split ? 1 : 0; };

  // What stands in the way on each floor: colliders between knee and head height of it.
  Platform::Scene& scene = world.GetScene();
  std::vector<Vec3> tris;
  for (auto& e : scene.Entities()) {
    if (!e->ActiveInHierarchy()) continue;
    for (Platform::Collider* c : e->GetComponents<Platform::Collider>()) {
      if (c->IsTrigger() || c->IsCharacterBody()) continue;
      tris.clear();
      c->AppendWorldTriangles(tris);
      if (tris.empty()) continue;
      // The height test uses the collider's whole span, so either all its triangles go into a
      // panel or none do.
      float lo = 1e9f, hi = -1e9f;
      for (const Vec3& v : tris) lo = std::min(lo, v.y), hi = std::max(hi, v.y);
      for (int panel = 0; panel < (upper ? 2 : 1); ++panel) {
        // With floors at 0 and 3, the left panel takes colliders that reach 0.3 or higher and
        // start no higher than 2.0, and the right one those that reach 3.3 and start by 5.2. A
        // wall from 0 to 4 passes both tests and appears twice.
        const float floorY = panel == 0 ? ground : upperGround;
        const float top = panel == 0 ? split : 1e9f;
        // Knee to head height above this floor (floors and ceilings drop out).
        if (hi < floorY + 0.3f || lo > std::min(top, floorY + 2.2f)) continue;
        if (panel == 0 && lo > split) continue;
        for (size_t i = 0; i + 2 < tris.size(); i += 3)
          canvas.Triangle(panel, tris[i], tris[i + 1], tris[i + 2], {150, 150, 160}, 0.8f);
      }
    }
  }
  // The mean height puts a triangle whole into one panel: with the split at 2.0, corners at 1.8,
  // 2.0 and 2.5 average 2.1 and go right. The partial weight lets collider grey show through the
  // green.
  for (size_t i = 0; i + 2 < navTris.size(); i += 3) {
    const float y = (navTris[i].y + navTris[i + 1].y + navTris[i + 2].y) / 3;
    canvas.Triangle(panelOf(y), navTris[i], navTris[i + 1], navTris[i + 2], {40, 200, 80}, 0.45f);
  }

  // Spawn points by group.
  using Com::Vostrane::Manager::GameManager;
  if (auto* manager = scene.FindFirst<GameManager>()) {
    const std::pair<const std::vector<Platform::Ref<Com::Vostrane::Player::SpownPoint>>*, Rgb> groups[] = {
        {&manager->_Big_Object_Spown_Point, {255, 140, 20}},
        {&manager->_Small_Object_Spown_Point, {255, 230, 40}},
        {&manager->_House_Inside_Object_Spown_Point, {40, 220, 255}},
        {&manager->_Shotgun_Spown_Point, {230, 60, 230}}};
    for (const auto& [points, colour] : groups)
      for (const auto& p : *points)
        if (p) {
          const Vec3 at = p->GetTransform().Position();
          canvas.Square(panelOf(at.y), at, 4, colour);
        }
  }
  // Patrol points, and whether the enemy can walk to each from its start.
  Platform::Entity* enemy = scene.FindWithTag("Enemy");
  const Vec3 reach{1.0f, 1.5f, 1.0f};
  for (Platform::Entity* p : scene.FindAllWithTag("Patrol_Point")) {
    const Vec3 at = p->GetTransform().Position();
    canvas.Disc(panelOf(at.y), at, 6, {230, 40, 40});
    // Without an enemy in the scene no crosses are drawn, so a plain disc then says nothing about
    // reachability.
    if (enemy && !mesh->IsReachable(enemy->GetTransform().Position(), at, reach))
      canvas.Cross(panelOf(at.y), at, 8, {0, 0, 0});
  }
  if (Platform::Entity* player = scene.FindWithTag("Player")) {
    const Vec3 at = player->GetTransform().Position();
    canvas.Disc(panelOf(at.y), at, 7, {60, 110, 255});
  }
  // Comes last so that the enemy's disc stays whole where markers overlap.
  if (enemy) {
    const Vec3 at = enemy->GetTransform().Position();
    canvas.Disc(panelOf(at.y), at, 7, {255, 255, 255});
  }
  if (!Platform::PngWriter::Write(canvas.bmp, path, error)) return false;
  std::printf("map: %s (%dx%d)\n", path.c_str(), canvas.bmp.width, canvas.bmp.height);
  return true;
}

}  // namespace App
