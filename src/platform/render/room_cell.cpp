/*
 * Keeps an enabled room listed with the RenderSystem's room culling and derives its box from the
 * entity's transform.
 */
#include "platform/render/room_cell.h"

#include <cmath>

#include "platform/core/entity.h"
#include "platform/core/fields.h"
#include "platform/core/world.h"
#include "platform/render/render_system.h"

namespace Platform {

void RoomCell::Fields(FieldVisitor& v) { v("margin", margin); }

void RoomCell::OnEnable() { GetWorld().GetOrAddSystem<RenderSystem>().Rooms().Add(this); }

void RoomCell::OnDisable() {
  if (auto* s = GetWorld().GetSystem<RenderSystem>()) s->Rooms().Remove(this);
}

// Rotation is ignored. fabs keeps lo <= hi under a mirrored scale: centre x 2 with scale x -4
// gives 0 to 4.
void RoomCell::Box(Vec3& lo, Vec3& hi) const {
  const Transform& t = GetTransform();
  const Vec3 c = t.Position();
  const Vec3 s = t.LossyScale();
  const Vec3 h(std::fabs(s.x) * 0.5f, std::fabs(s.y) * 0.5f, std::fabs(s.z) * 0.5f);
  lo = c - h;
  hi = c + h;
}

}  // namespace Platform
