// RoomCell: one room of a level for occlusion by rooms, on the room's bounds entity: the box
// is the entity's world position (centre) and scale (size), axis-aligned. What lies in the box
// grown by "margin" (the room's half of its walls, floor and ceiling slabs) counts as the
// room's and is drawn only while the room can be seen from the main camera (RoomCulling).
// Depends on core.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace Platform {

class RoomCell : public Component {
 public:
  float margin = 0.15f;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  // The room's box in world space.
  void Box(Vec3& lo, Vec3& hi) const;
};

}  // namespace Platform
