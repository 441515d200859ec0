// MeshLibrary: the meshes renderers and mesh colliders share, by name. Built-in primitives
// ("Box" 1 m cube, "Plane" 10x10 m facing up, "Quad" 1x1 m facing -Z, "Cylinder" and
// "Capsule" 2 m tall with radius 0.5, "Sphere" radius 0.5, "Box Open -X" (or +X, -Y, +Y, -Z,
// +Z) the cube without that face), all centred on the origin, and
// data meshes from assets/meshes/<name>.json:
//   {"positions": [x,y,z, ...], "normals": [...], "uvs": [u,v, ...], "indices": [...]}
//   {"parts": [{"mesh": "Box", "position": [..], "rotation": [..], "scale": [..]}, ...]}
// (a part may name another data mesh). Triangles are counter-clockwise seen from outside.
// Meshes are built once per world and kept in its AssetDatabase (a data mesh is read afresh by
// the next scene load after its file, or a part's, changes).
// Depends on core; nlohmann-json in the source only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/mesh_data.h"

namespace Platform {

class AssetDatabase;

class MeshLibrary {
 public:
  static bool IsPrimitive(const std::string& name);
  // A primitive, or the data mesh in the database's folder; null (with `error` set) when it is
  // missing or malformed.
  static const MeshData* Find(AssetDatabase& assets, const std::string& name, std::string* error = nullptr);
  static bool Exists(AssetDatabase& assets, const std::string& name);
  // Builds a primitive into `out`; false for an unknown name.
  static bool BuildPrimitive(const std::string& name, MeshData& out);
  // Parses a data mesh's JSON text; false with `error` set. The files of the parts it reads
  // are added to `partFiles` when given.
  static bool ParseDataMesh(const std::string& text, const std::string& assetsRoot, MeshData& out,
                            std::string& error, int depth = 0, std::vector<std::string>* partFiles = nullptr);
};

}  // namespace Platform
