#include "platform/navigation/nav_mesh_static.h"

#include "platform/core/fields.h"
#include "platform/core/world.h"
#include "platform/navigation/navigation_system.h"

namespace Platform {

bool NavMeshStatic::Area(NavArea& out) const {
  if (area == "walkable") {
    out = NavArea::Walkable;
    return true;
  }
  if (area == "obstacle" || area == "notWalkable") {
    out = NavArea::Obstacle;
    return true;
  }
  return false;
}

void NavMeshStatic::Fields(FieldVisitor& v) {
  v.Choice("area", area, {"walkable", "obstacle", "notWalkable"});
  v("includeChildren", includeChildren);
}

void NavMeshStatic::OnEnable() {
  // A scene with static geometry gets its mesh baked when it has loaded.
  GetWorld().GetOrAddSystem<NavigationSystem>();
}

}  // namespace Platform
