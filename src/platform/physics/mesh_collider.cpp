/*
 * Turns the entity's mesh into a Bullet shape: a reduced convex hull for dynamic bodies or when
 * asked for, otherwise a triangle mesh with its own search tree. The mesh is looked up afresh on
 * each build, so a change counts only after the shape is marked dirty.
 */
#include "platform/physics/mesh_collider.h"

#include <BulletCollision/CollisionShapes/btShapeHull.h>

#include "platform/core/entity.h"
#include "platform/core/fields.h"
#include "platform/core/mesh_data.h"
#include "platform/physics/bullet_bridge.h"

namespace Platform {

namespace {
const MeshData* MeshOf(const Entity& e) {
  const MeshProvider* p = e.GetComponent<MeshProvider>();
  return p ? p->GetMeshData() : nullptr;
}
}  // namespace

void MeshCollider::SetConvex(bool c) {
  if (convex_ == c) return;
  convex_ = c;
  MarkShapeDirty();
}

bool MeshCollider::HasMesh() const {
  const MeshData* m = MeshOf(GetEntity());
  return m && m->TriangleCount() > 0;
}


void MeshCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v("convex", convex_);
}

// Leaves `out` empty when there is no usable mesh; the physics world then creates no object and
// tries again on later steps.
void MeshCollider::BuildShape(ColliderShape& out, Vec3 worldScale, bool forDynamicBody) const {
  const MeshData* m = MeshOf(GetEntity());
  if (!m || m->TriangleCount() == 0) return;
  // Centre offset is applied by the pose; vertices are scaled here.
  auto vertex = [&](uint32_t i) { return ToBt(Scale(m->positions[i], worldScale)); };
  const size_t n = m->positions.size();
  if (convex_ || forDynamicBody) {
    btConvexHullShape raw;
    // Walks the indices, not the positions, so vertices that no triangle uses cannot enlarge the
    // hull. Passing false puts off the bounds update until all points are in.
    for (uint32_t i : m->indices)
      if (i < n) raw.addPoint(vertex(i), false);
    raw.recalcLocalAabb();
    // Reduce to the hull's own vertices so big meshes stay cheap to collide.
    btShapeHull hull(&raw);
    hull.buildHull(raw.getMargin());
    auto shape = std::make_unique<btConvexHullShape>();
    for (int i = 0; i < hull.numVertices(); ++i) shape->addPoint(hull.getVertexPointer()[i], false);
    shape->recalcLocalAabb();
    shape->setMargin(0.01f);
    out.shape = std::move(shape);
    return;
  }
  auto tri = std::make_unique<btTriangleMesh>(true, false);
  // Leftover indices are dropped: with 8 of them, t takes 0 and 3, and the last two are never
  // read.
  for (size_t t = 0; t + 2 < m->indices.size(); t += 3) {
    uint32_t a = m->indices[t], b = m->indices[t + 1], c = m->indices[t + 2];
    if (a >= n || b >= n || c >= n) continue;
    tri->addTriangle(vertex(a), vertex(b), vertex(c), false);
  }
  if (tri->getNumTriangles() == 0) return;
  out.shape = std::make_unique<btBvhTriangleMeshShape>(tri.get(), true);
  // The Bullet shape only points at the triangle data, so its ownership must travel with the shape
  // and outlive it.
  out.mesh = std::move(tri);
}

// Gives the mesh's own triangles even when collisions use the hull. The centre is added before the
// matrix, so it is scaled and rotated with the vertices.
void MeshCollider::AppendWorldTriangles(std::vector<Vec3>& out) const {
  const MeshData* m = MeshOf(GetEntity());
  if (!m) return;
  Mat4 toWorld = GetTransform().LocalToWorld();
  const size_t n = m->positions.size();
  for (size_t t = 0; t + 2 < m->indices.size(); t += 3) {
    uint32_t a = m->indices[t], b = m->indices[t + 1], c = m->indices[t + 2];
    if (a >= n || b >= n || c >= n) continue;
    out.push_back(toWorld.MultiplyPoint(m->positions[a] + center_));
    out.push_back(toWorld.MultiplyPoint(m->positions[b] + center_));
    out.push_back(toWorld.MultiplyPoint(m->positions[c] + center_));
  }
}

}  // namespace Platform
