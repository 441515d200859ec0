// RoomPortal: an opening between two rooms ("roomA", "roomB"; no "roomB" is the outside) that
// the view can pass through: a doorway, a window, a stairwell. The opening is the rectangle
// centred on the entity's world position with the world-axis extent "size" (its smallest
// component is the thickness and names the normal). With a "door" entity the portal shuts
// while that door is at its closed pose: local rotation within "closedAngle" degrees of
// "closedRotation" (Euler). A door that is open, moving, inactive or gone leaves it open.
// "skyCovered": a portal to the outside with something drawn just beyond it (a window's sky
// panel): the view passes, but the sky behind the scene cannot be seen through it.
// Depends on core.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace Platform {

class Entity;
class RoomCell;

class RoomPortal : public Component {
 public:
  Ref<RoomCell> roomA;
  Ref<RoomCell> roomB;
  Vec3 size{1, 2, 0};
  Ref<Entity> door;
  Vec3 closedRotation;
  float closedAngle = 2.0f;
  bool skyCovered = false;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  bool IsOpen() const;
  // The opening's corners in order around it; returns the axis (0..2) of its normal.
  int Corners(Vec3 out[4]) const;
};

}  // namespace Platform
