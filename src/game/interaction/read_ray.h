// Read_Ray: what lies in the middle of the view, within arm's reach. One ray per frame from the
// main camera through the screen point fixed at start; the hit is kept so the interaction
// controller's several reads in a frame cost no further casts.
#pragma once

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/script.h"
#include "platform/physics/raycast_hit.h"

namespace Platform {
class Entity;
}

namespace Com::Vostrane::Player {

class Read_Ray : public Platform::Script {
 public:
  float Ray_Range = 2;
  Platform::LayerMask mLayer;
  Platform::RaycastHit Hited_Object;
  bool isObject = false;
  Platform::Vec2 ScreenCenterPoint;
  Platform::Ray ray;

  void Fields(Platform::FieldVisitor& v) override;
  void Start() override;
  void Update() override;
  void OnDrawGuides(Platform::GuideDrawer& guides) override;

  // The entity of the last cast's hit (a collider's rigid body's entity), or none. No new cast.
  Platform::Entity* Read_Hited() const;
};

}  // namespace Com::Vostrane::Player
