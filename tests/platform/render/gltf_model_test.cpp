/*
 * Checks that a glTF binary is read into the engine's mirrored, left-handed frame, that malformed
 * input is refused with a message, and that scenes can draw and collide with the result. Most
 * tests start from one triangle held in memory: `TriangleJson` and `TriangleBin` describe it and
 * `Glb` packs the two into a file image. That image goes straight to `GltfModel`, or to a
 * temporary folder where `MeshLibrary` and `World` find it by a name such as
 * `models/tri.glb#Child`. The JSON and the binary block must agree on byte offsets, so a change to
 * one needs the same change in the other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/asset_database.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_types.h"
#include "platform/render/gltf_model.h"
#include "platform/render/mesh_library.h"
#include "platform/render/render_types.h"

namespace {

using namespace Platform;

// A glTF binary around `json` and `bin`, chunks padded to four bytes as the format wants.
std::vector<unsigned char> Glb(std::string json, std::vector<unsigned char> bin) {
  while (json.size() % 4) json += ' ';
  while (bin.size() % 4) bin.push_back(0);
  std::vector<unsigned char> out;
  // Writes the low byte first, as glTF binaries are little-endian whatever the host is. For
  // example 0x4E4F534A goes out as 4A 53 4F 4E, the ASCII letters JSON.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
  };
  // Needs the padded sizes, so the padding loops must run first. 12 is the file header and 8 the
  // header of a chunk; the 80 bytes of `TriangleBin` therefore add 88.
  const uint32_t total = 12 + 8 + static_cast<uint32_t>(json.size()) + (bin.empty() ? 0 : 8 + static_cast<uint32_t>(bin.size()));
  for (char ch : std::string("glTF")) out.push_back(static_cast<unsigned char>(ch));
  u32(2);
  u32(total);
  u32(static_cast<uint32_t>(json.size()));
  u32(0x4E4F534A);
  out.insert(out.end(), json.begin(), json.end());
  // With no binary data the second chunk is left out altogether, matching the 0 that `total`
  // counts for it.
  if (!bin.empty()) {
    u32(static_cast<uint32_t>(bin.size()));
    u32(0x004E4942);
    out.insert(out.end(), bin.begin(), bin.end());
  }
  return out;
}

// One triangle in the XY plane facing glTF +Z, with a coloured material, under a child node
// moved 2 m along +X and turned 90 degrees about +Y.
std::vector<unsigned char> TriangleBin() {
  const float pos[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const float nrm[] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
  // Three indices make the triangle. The fourth fills the block to 8 bytes, which brings the
  // buffer to 36 + 36 + 8 = 80 bytes, the `byteLength` that `TriangleJson` declares.
  const uint16_t idx[] = {0, 1, 2, 0};
  std::vector<unsigned char> b(sizeof pos + sizeof nrm + sizeof idx);
  // The offsets 0, 36 and 72 are those of the three buffer views in `TriangleJson`: nine floats
  // take 36 bytes, twice, and then come the indices.
  std::memcpy(b.data(), pos, sizeof pos);
  std::memcpy(b.data() + 36, nrm, sizeof nrm);
  std::memcpy(b.data() + 72, idx, sizeof idx);
  return b;
}

// The defaults give a valid model. The parameters are spliced in as raw JSON text, so a test can
// spoil the index accessor, the root's child list or the vertex count and leave the rest sound.
// The child's rotation is a quaternion in x, y, z, w order: 0.7071 is both the sine and the cosine
// of 45 degrees, half of the 90 degree turn.
std::string TriangleJson(const std::string& indexAccessor = R"({"bufferView": 2, "componentType": 5123, "count": 3, "type": "SCALAR"})",
                         const std::string& children = "[1]", int positionCount = 3) {
  return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
    "nodes": [{"name": "Root", "children": )" + children + R"(},
              {"name": "Child", "mesh": 0, "translation": [2, 0, 0], "rotation": [0, 0.70710678, 0, 0.70710678]}],
    "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [0.5, 0.25, 1.0, 1.0]}}],
    "meshes": [{"name": "Tri", "primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1}, "indices": 2, "material": 0}]}],
    "buffers": [{"byteLength": 80}],
    "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 36},
                    {"buffer": 0, "byteOffset": 72, "byteLength": 8}],
    "accessors": [{"bufferView": 0, "componentType": 5126, "count": )" + std::to_string(positionCount) +
         R"(, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
                  {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC3"}, )" + indexAccessor + "]}";
}

// Uses EXPECT rather than ASSERT so that a wrong vector reports each axis that is off, not just
// the first.
void ExpectNear(Vec3 a, Vec3 b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

TEST(GltfModel, MirrorsIntoOurFrameKeepingFacingWindingAndColour) {
  GltfModel model;
  std::string error;
  // ASSERT, because the lines below index into the nodes and would read past the end after a
  // failed load.
  ASSERT_TRUE(model.LoadFromMemory(Glb(TriangleJson(), TriangleBin()), "tri.glb", error)) << error;
  ASSERT_EQ(model.Nodes().size(), 2u);
  EXPECT_EQ(model.Nodes()[1].parent, 0);
  // glTF +X is the model's left; ours is its right.
  ExpectNear(model.Nodes()[1].position, {-2, 0, 0}, "child position");

  // The node alone, in its own space: mirrored, same facing, counter-clockwise from the front.
  MeshData own;
  ASSERT_TRUE(model.BuildMesh(model.FindNode("Child"), own, error)) << error;
  ASSERT_EQ(own.TriangleCount(), 1u);
  // Vertex 1 is (1,0,0) in the file and only X changes sign. The child's translation and rotation
  // must not show here, as the mesh is built in that node's own space.
  ExpectNear(own.positions[1], {-1, 0, 0}, "own vertex 1");
  ExpectNear(own.normals[0], {0, 0, 1}, "own normal");
  // Taking the corners in the order 0, 1, 2, the edges are (-1,0,0) and (0,1,0). Their cross
  // product is (0,0,-1), and its dot product with the normal (0,0,1) is -1. Mirroring one axis
  // already flips the winding, so swapping indices on top of it would turn the triangle inside
  // out.
  const Vec3 cr = Cross(own.positions[own.indices[1]] - own.positions[own.indices[0]],
                        own.positions[own.indices[2]] - own.positions[own.indices[0]]);
  EXPECT_LT(Dot(cr, own.normals[0]), 0) << "our frame wants the cross product pointing in";
  // The material's base colour ends up as one colour per vertex, so the last vertex must carry the
  // same 0.25 and 1.0 as the JSON.
  ASSERT_EQ(own.colors.size(), own.positions.size());
  EXPECT_FLOAT_EQ(own.colors[2].g, 0.25f);
  EXPECT_FLOAT_EQ(own.colors[2].b, 1.0f);

  // The whole model: glTF turns (1,0,0) by +90 about Y to (0,0,-1), moves it to (2,0,-1); mirrored.
  MeshData all;
  ASSERT_TRUE(model.BuildMesh(-1, all, error)) << error;
  ExpectNear(all.positions[1], {-2, 0, -1}, "model vertex 1");
  // Vertex 2 lies on the turning axis, so only the move and the mirror act on it: (0,1,0), then
  // (2,1,0), then (-2,1,0).
  ExpectNear(all.positions[2], {-2, 1, 0}, "model vertex 2");
  // The normal is turned and mirrored but not moved: (0,0,1) becomes (1,0,0) and then (-1,0,0).
  ExpectNear(all.normals[0], {-1, 0, 0}, "model normal");
  const Vec3 cr2 = Cross(all.positions[all.indices[1]] - all.positions[all.indices[0]],
                         all.positions[all.indices[2]] - all.positions[all.indices[0]]);
  EXPECT_LT(Dot(cr2, all.normals[0]), 0);
}

TEST(GltfModel, BrokenFilesAreErrorsNamingFileAndFault) {
  const std::vector<unsigned char> good = Glb(TriangleJson(), TriangleBin());
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
    const char* says;  // part of the error after the file name
  };
  // Each row spoils one thing. The cut file stops 20 bytes into the JSON, after 12 bytes of header
  // and 8 of chunk header. Thirty positions need 360 bytes where the view has 36. The huge count
  // is the largest signed 64-bit value, so multiplying it by an element size overflows that type.
  // Child 7 does not exist among two nodes, and child 0 makes the root its own child.
  const Case cases[] = {
      {"plain text", std::vector<unsigned char>(40, 'x'), "not a glTF binary"},
      {"cut short", std::vector<unsigned char>(good.begin(), good.begin() + 40), ""},
      {"accessor past its buffer", Glb(TriangleJson(R"({"bufferView": 2, "componentType": 5123, "count": 3, "type": "SCALAR"})", "[1]", 30), TriangleBin()), ""},
      {"count that would wrap", Glb(TriangleJson(R"({"bufferView": 2, "componentType": 5123, "count": 9223372036854775807, "type": "SCALAR"})"), TriangleBin()), ""},
      {"index past the vertices", Glb(TriangleJson(R"({"bufferView": 2, "componentType": 5123, "count": 4, "type": "SCALAR"})"), TriangleBin()), ""},
      {"child that is not a node", Glb(TriangleJson(R"({"bufferView": 2, "componentType": 5123, "count": 3, "type": "SCALAR"})", "[7]"), TriangleBin()), ""},
      {"node tree with a cycle", Glb(TriangleJson(R"({"bufferView": 2, "componentType": 5123, "count": 3, "type": "SCALAR"})", "[0]"), TriangleBin()), ""},
  };
  for (const auto& c : cases) {
    GltfModel model;
    std::string error;
    EXPECT_FALSE(model.LoadFromMemory(c.bytes, "broken.glb", error)) << c.what;
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with test.
    EXPECT_EQ(error.rfind("broken.glb: ", 0), 0u) << c.what << ": " << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    // The file name alone is not enough: some text about the fault has to follow the prefix.
    EXPECT_GT(error.size(), std::string("broken.glb: ").size()) << c.what;
    // A failed load must not leave a half-read node list behind for a caller to use.
    EXPECT_TRUE(model.Nodes().empty()) << c.what;
  }
}

TEST(GltfModel, ScenesNameModelsAndTheirNodesToDrawAndCollide) {
  // The process id keeps test processes running at the same time out of each other's folders.
  const std::filesystem::path root = std::filesystem::temp_directory_path() / ("hx_gltf_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "models");
  {
    const auto bytes = Glb(TriangleJson(), TriangleBin());
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // file is complete before anything reads it.
    std::ofstream(root / "models" / "tri.glb", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::ofstream(root / "models" / "bad.glb", std::ios::binary) << "not a model at all, just some text";
  }
  const std::string r = root.string();
  AssetDatabase assets(r);
  EXPECT_TRUE(GltfModel::IsModelName("models/tri.glb#Child"));
  EXPECT_FALSE(GltfModel::IsModelName("Box"));
  EXPECT_FALSE(GltfModel::IsModelName("models/tri.json"));
  EXPECT_TRUE(MeshLibrary::Exists(assets, "models/tri.glb#Child"));
  EXPECT_FALSE(MeshLibrary::Exists(assets, "models/none.glb"));

  std::string error;
  const MeshData* child = MeshLibrary::Find(assets, "models/tri.glb#Child", &error);
  ASSERT_NE(child, nullptr) << error;
  const MeshData* whole = MeshLibrary::Find(assets, "models/tri.glb", &error);
  ASSERT_NE(whole, nullptr) << error;
  // Vertex 1 has z = 0 in the child's own space and z = -1 in the whole model, where the child's
  // 90 degree turn applies.
  EXPECT_NE(child->positions[1].z, whole->positions[1].z) << "a node is in its own space, the model in model space";

  struct Bad {
    const char* name;
    const char* says;
  };
  for (const Bad& b : {Bad{"models/none.glb", "models/none.glb: cannot be opened"},
                       Bad{"models/bad.glb", "models/bad.glb: not a glTF binary"},
                       Bad{"models/tri.glb#Nope", "models/tri.glb: no node named \"Nope\""},
                       Bad{"models/tri.glb#Root", ""}}) {
    // Cleared so that a message from the row before cannot satisfy the check on this one.
    error.clear();
    if (std::string(b.name) == "models/tri.glb#Root") {
      // An empty with a mesh under it draws that mesh.
      EXPECT_NE(MeshLibrary::Find(assets, b.name, &error), nullptr) << error;
      continue;
    }
    EXPECT_EQ(MeshLibrary::Find(assets, b.name, &error), nullptr) << b.name;
    EXPECT_NE(error.find(b.says), std::string::npos) << b.name << ": " << error;
  }

  // A scene draws and collides with a model's node; a missing node fails the scene load.
  RegisterRenderTypes(TypeRegistry::Global());
  // Scenes name component types by text, so both sets must be registered before the scene below is
  // loaded.
  RegisterPhysicsTypes(TypeRegistry::Global());
  {
    WorldOptions options;
    options.assetsDir = r;
    World world{options};
    ASSERT_TRUE(world.LoadSceneFromText(R"({"entities": [{"id": 1, "name": "Tri", "components": [
        {"type": "MeshRenderer", "fields": {"mesh": "models/tri.glb#Child"}}, {"type": "MeshCollider"}]}]})",
                                        "model_scene"))
        << world.LastError();
    world.Step(1.0f / 60);
    RaycastHit hit;
    // In its own space the triangle has corners (0,0), (-1,0) and (0,1), so a ray at (-0.2, 0.2)
    // passes inside it and meets z = 0 after 5 of the 10 metres allowed. The collider entry names
    // no mesh, so the hit also shows that it took the renderer's.
    ASSERT_TRUE(Physics::Raycast(world, Ray{{-0.2f, 0.2f, -5}, {0, 0, 1}}, 10, LayerMask::All(), hit));
    EXPECT_NEAR(hit.point.z, 0.0f, 1e-3f);
    // Our +X is glTF's -X: the triangle is not on this side.
    EXPECT_FALSE(Physics::Raycast(world, Ray{{0.2f, 0.2f, -5}, {0, 0, 1}}, 10, LayerMask::All(), hit));
  }
  {
    WorldOptions options;
    options.assetsDir = r;
    World world{options};
    EXPECT_FALSE(world.LoadSceneFromText(R"({"entities": [{"id": 1, "name": "Tri", "components": [
        {"type": "MeshRenderer", "fields": {"mesh": "models/tri.glb#Nope"}}]}]})",
                                         "model_scene"));
    // The error has to quote the full mesh name with its node part, so the scene's author can find
    // the entry.
    EXPECT_NE(world.LastError().find("models/tri.glb#Nope"), std::string::npos) << world.LastError();
    // The models folder is the one path a mesh name may hold.
    for (const char* path : {"models/../meshes/Table.glb", "models/sub/tri.glb", "../models/tri.glb"}) {
      const std::string scene = std::string(R"({"entities": [{"id": 1, "name": "Tri", "components": [
          {"type": "MeshRenderer", "fields": {"mesh": ")") + path + R"("}}]}]})";
      EXPECT_FALSE(world.LoadSceneFromText(scene, "model_scene")) << path;
      EXPECT_NE(world.LastError().find("cannot be a path"), std::string::npos) << world.LastError();
    }
  }
  std::filesystem::remove_all(root);
}

// A designer re-exports a model and reloads the scene: the new shape is drawn, and the parsed
// file is not kept once the scene is built.
TEST(GltfModel, AnEditedModelIsUsedAfterTheSceneReloads) {
  const std::filesystem::path root = std::filesystem::temp_directory_path() / ("hx_gltf_edit_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "models");
  // Rewrites the model with another X for the child. The searched text must match the translation
  // in `TriangleJson` character for character; otherwise `find` returns npos and `replace` throws.
  auto write = [&](const std::string& childX) {
    std::string json = TriangleJson();
    const std::string from = R"("translation": [2, 0, 0])";
    json.replace(json.find(from), from.size(), R"("translation": [)" + childX + R"(, 0, 0])");
    const auto bytes = Glb(json, TriangleBin());
    std::ofstream(root / "models" / "tri.glb", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  RegisterRenderTypes(TypeRegistry::Global());
  const char* scene = R"({"entities": [{"id": 1, "name": "Tri", "components": [
      {"type": "MeshRenderer", "fields": {"mesh": "models/tri.glb"}}]}]})";
  WorldOptions options;
  options.assetsDir = root.string();
  World world{options};
  // Asks the library again on each call instead of keeping a mesh pointer across a reload. It
  // dereferences the result, so call it only after a successful load.
  auto lowestX = [&] {
    const MeshData* m = MeshLibrary::Find(world.Assets(), "models/tri.glb");
    float x = 1e9f;
    for (const Vec3& p : m->positions) x = std::min(x, p.x);
    return x;
  };
  write("2");
  ASSERT_TRUE(world.LoadSceneFromText(scene, "model_scene")) << world.LastError();
  EXPECT_EQ(GltfModel::FilesHeld(), 0u);
  const float before = lowestX();
  // The text grows by 11 characters, which adds at least 8 bytes even after `Glb` pads the JSON to
  // four. A change of one or two characters could vanish in the padding.
  write("2.5000000000");  // a longer file, so its size tells the change
  ASSERT_TRUE(world.LoadSceneFromText(scene, "model_scene")) << world.LastError();
  // The turn puts the three vertices at the child's own X, so the lowest X goes from -2 to -2.5.
  EXPECT_NEAR(lowestX(), before - 0.5f, 1e-4f) << "glTF's +X is our -X";
  EXPECT_EQ(GltfModel::FilesHeld(), 0u);
  std::filesystem::remove_all(root);
}

// Every model the game ships loads, has triangles and a plausible size in metres.
TEST(GltfModel, EveryShippedModelLoads) {
  const std::filesystem::path dir = std::filesystem::path(HX_SOURCE_DIR) / "assets" / "models";
  int count = 0;
  // This does not descend into subfolders, which fits the rule that a mesh name cannot hold one.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".glb") continue;
    ++count;
    const std::string name = entry.path().filename().string();
    GltfModel model;
    std::string error;
    ASSERT_TRUE(model.Load(entry.path().string(), error)) << error;
    EXPECT_FALSE(model.Meshes().empty()) << name;
    MeshData all;
    ASSERT_TRUE(model.BuildMesh(-1, all, error)) << name << ": " << error;
    // The bounds start inverted, so the first vertex sets both of them.
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (size_t i = 0; i < all.positions.size(); ++i) {
      for (int k = 0; k < 3; ++k) {
        // Must come before the bounds are updated: comparisons with NaN are false, so `std::min`
        // and `std::max` would keep the old value and hide it.
        ASSERT_TRUE(std::isfinite(all.positions[i][k])) << name;
        lo[k] = std::min(lo[k], all.positions[i][k]);
        hi[k] = std::max(hi[k], all.positions[i][k]);
      }
      ASSERT_NEAR(all.normals[i].Length(), 1.0f, 1e-3f) << name << " vertex " << i;
    }
    const Vec3 size = hi - lo;
    // The limits of 3 cm and 8 m catch unit mistakes: a one metre object exported in centimetres
    // would measure 100.
    const float longest = std::max({size.x, size.y, size.z});
    EXPECT_GT(longest, 0.03f) << name;
    EXPECT_LT(longest, 8.0f) << name;
    // Nodes are picked by name, as in `file.glb#Node`, so one without a name could not be asked
    // for.
    for (const auto& n : model.Nodes()) EXPECT_FALSE(n.name.empty()) << name << ": every node is named";
  }
  // Without this the test would pass on a folder that holds no models.
  EXPECT_GT(count, 0) << "no models in " << dir;
}

}  // namespace
