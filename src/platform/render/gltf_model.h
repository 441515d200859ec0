// GltfModel: a glTF binary model (assets/models/<file>.glb) read through tinygltf: its node
// tree (name, parent, local pose) and its meshes, turned into our left-handed frame by
// mirroring glTF's X axis (a glTF model faces +Z, as ours do). Each primitive's material
// becomes vertex colour: base colour factor x COLOR_0 x the base colour texture sampled at
// the vertex, so one MeshData carries every primitive's look.
// Mesh names: "models/<file>.glb" is the whole model in model space, "models/<file>.glb#Node"
// the named node and everything under it, in that node's own space.
// Depends on core; tinygltf in the source only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/mesh_data.h"

namespace Platform {

class GltfModel {
 public:
  struct Node {
    std::string name;
    int parent = -1;
    Vec3 position;
    Quat rotation;
    Vec3 scale{1, 1, 1};
    int mesh = -1;  // index into the model's meshes, -1 for an empty
    std::vector<int> children;
  };

  // True for "models/....glb" with or without "#Node".
  static bool IsModelName(const std::string& name);
  // Splits "models/x.glb#Node" into the file under the assets root and the node name.
  static void SplitName(const std::string& name, std::string& file, std::string& node);

  // Reads a .glb file; false with `error` saying what is wrong.
  bool Load(const std::string& path, std::string& error);
  // The same from bytes in memory (`where` names them in errors).
  bool LoadFromMemory(const std::vector<unsigned char>& bytes, const std::string& where, std::string& error);

  const std::vector<Node>& Nodes() const { return nodes_; }
  const std::vector<MeshData>& Meshes() const { return meshes_; }
  // Index of the first node with this name, -1 when there is none.
  int FindNode(const std::string& name) const;
  // The node (or, for -1, every root) and its descendants merged in the node's own space.
  // False when the result has no triangles.
  bool BuildMesh(int node, MeshData& out, std::string& error) const;

  // Builds a named model mesh ("models/x.glb#Node") under `assetsRoot`. A file is read once
  // until ForgetFiles().
  static bool BuildNamedMesh(const std::string& name, const std::string& assetsRoot, MeshData& out,
                             std::string& error);
  // Lets the files read so far go (the render system does after each scene load): the built
  // meshes live on in the asset databases, and a later build reads its file again, edits and all.
  static void ForgetFiles();
  // How many files are held now.
  static size_t FilesHeld();

 private:
  void AppendTree(int node, const Mat4& toTarget, MeshData& out) const;
  std::vector<Node> nodes_;
  std::vector<MeshData> meshes_;
};

}  // namespace Platform
