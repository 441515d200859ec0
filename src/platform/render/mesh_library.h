// MeshLibrary: the meshes renderers and mesh colliders share, by name. Built-in primitives
// ("Box" 1 m cube, "Plane" 10x10 m facing up, "Quad" 1x1 m facing -Z, "Cylinder" and
// "Capsule" 2 m tall with radius 0.5, "Sphere" radius 0.5), all centred on the origin, and
// data meshes from assets/meshes/<name>.json:
//   {"positions": [x,y,z, ...], "normals": [...], "uvs": [u,v, ...], "indices": [...]}
//   {"parts": [{"mesh": "Box", "position": [..], "rotation": [..], "scale": [..]}, ...]}
// (a part may name another data mesh). Triangles are counter-clockwise seen from outside.
// Meshes are built once and live as long as the program.
// Depends on core; nlohmann-json in the source only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/core/mesh_data.h"

namespace Platform {

class MeshLibrary {
 public:
  static bool IsPrimitive(const std::string& name);
  // A primitive, or the data mesh under `assetsRoot`; null (with `error` set) when it is
  // missing or malformed.
  static const MeshData* Find(const std::string& name, const std::string& assetsRoot, std::string* error = nullptr);
  static bool Exists(const std::string& name, const std::string& assetsRoot);
  // Builds a primitive into `out`; false for an unknown name.
  static bool BuildPrimitive(const std::string& name, MeshData& out);
  // Parses a data mesh's JSON text; false with `error` set.
  static bool ParseDataMesh(const std::string& text, const std::string& assetsRoot, MeshData& out,
                            std::string& error, int depth = 0);
};

}  // namespace Platform
