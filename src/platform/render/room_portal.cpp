/*
 * Lists an enabled portal with the room culling, and answers what its walk asks: whether the
 * portal is open, and where its outline lies.
 */
#include "platform/render/room_portal.h"

#include <cmath>

#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/render/render_system.h"
#include "platform/render/room_cell.h"

namespace Platform {

void RoomPortal::Fields(FieldVisitor& v) {
  v("roomA", roomA);
  v("roomB", roomB);
  v("size", size);
  v("door", door);
  v("closedRotation", closedRotation);
  v("closedAngle", closedAngle);
  v("skyCovered", skyCovered);
}

void RoomPortal::OnEnable() { GetWorld().GetOrAddSystem<RenderSystem>().Rooms().Add(this); }

void RoomPortal::OnDisable() {
  if (auto* s = GetWorld().GetSystem<RenderSystem>()) s->Rooms().Remove(this);
}

bool RoomPortal::IsOpen() const {
  const Entity* d = door.Get();
  if (!d || d->IsDestroyRequested() || !d->ActiveInHierarchy()) return true;
  // The comparison is strict: a door turned by exactly closedAngle from closedRotation still
  // counts as shut.
  return AngleBetween(d->GetTransform().LocalRotation(), Quat::Euler(closedRotation)) > closedAngle;
}

int RoomPortal::Corners(Vec3 out[4]) const {
  const Vec3 c = GetTransform().Position();
  const Vec3 e(std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f);
  int n = 0;
  // The thinnest axis becomes the normal, the lower index winning a tie. Size (2, 3, 0.1) gives n
  // = 2, with corners at x ± 1 and y ± 1.5.
  for (int i = 1; i < 3; ++i)
    if (e[i] < e[n]) n = i;
  const int u = (n + 1) % 3, w = (n + 2) % 3;
  // The signs go round the outline, so neighbours share an edge and corners 0 and 2 are opposite;
  // RoomCulling relies on both.
  const float su[4] = {-1, 1, 1, -1}, sw[4] = {-1, -1, 1, 1};
  for (int k = 0; k < 4; ++k) {
    Vec3 p = c;
    p[u] += su[k] * e[u];
    p[w] += sw[k] * e[w];
    out[k] = p;
  }
  return n;
}

}  // namespace Platform
