// NavMeshStatic: marks an entity's colliders (and by default its children's) as static
// geometry for the navmesh: "walkable" floors, or "obstacle" furniture and walls that are
// never walked on. Entities without it (doors, loose objects) do not shape the mesh.
// Depends on core.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/navigation/nav_geometry.h"

namespace Platform {

class NavMeshStatic : public Component {
 public:
  // "walkable", "obstacle" (also "notWalkable").
  std::string area = "walkable";
  bool includeChildren = true;

  // False for an area name it does not know.
  bool Area(NavArea& out) const;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
};

}  // namespace Platform
