// MeshData: triangles in an entity's local space, shared by the renderer (drawing) and physics
// (mesh colliders), and MeshProvider, the interface of the component that holds an entity's
// mesh. Physics finds it with entity.GetComponent<MeshProvider>().
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace Platform {

struct MeshData {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;  // one per position, may be empty
  std::vector<Vec2> uvs;      // one per position, may be empty
  std::vector<Color> colors;  // one per position (multiplies the material), may be empty
  std::vector<uint32_t> indices;  // three per triangle, counter-clockwise seen from outside
  // Bumped whenever the data changes.
  uint32_t version = 0;
  size_t TriangleCount() const { return indices.size() / 3; }
};

class MeshProvider {
 public:
  virtual ~MeshProvider() = default;
  // Null when the entity's mesh is missing.
  virtual const MeshData* GetMeshData() const = 0;
};

}  // namespace Platform
