// A designer edits a material or mesh file and reloads the scene: the new look is used.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/mesh_library.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_types.h"

namespace {

namespace fs = std::filesystem;
using namespace Platform;

// The process id in the directory name keeps test processes running at the same time apart, and
// the constructor clears what an earlier run with the same id left behind. Declare it before the
// World that reads from it, so the files outlive that World.
struct TempAssets {
  fs::path root;
  TempAssets() : root(fs::temp_directory_path() / ("hx_render_assets_" + std::to_string(getpid()))) {
    fs::remove_all(root);
    fs::create_directories(root / "materials");
    fs::create_directories(root / "meshes");
  }
  ~TempAssets() { fs::remove_all(root); }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next load reads it.
  void Write(const std::string& rel, const std::string& text) const { std::ofstream(root / rel) << text; }
};

const char* kScene = R"({"entities": [{"id": 1, "name": "Thing",
  "components": [{"type": "MeshRenderer", "fields": {"mesh": "Table", "material": "Paint"}}]}]})";

TEST(AssetReload, EditedMaterialAndMeshPartAreUsedAfterTheSceneReloads) {
  RegisterRenderTypes(TypeRegistry::Global());
  TempAssets assets;
  assets.Write("materials/Paint.json", R"({"color": [1, 0, 0, 1]})");
  assets.Write("meshes/Leg.json", R"({"parts": [{"mesh": "Box"}]})");
  assets.Write("meshes/Table.json", R"({"parts": [{"mesh": "Leg"}, {"mesh": "Box", "position": [0, 1, 0]}]})");
  WorldOptions o;
  o.assetsDir = assets.root.string();
  World world(o);
  // Looked up afresh on each call, because a reload replaces the scene's entities and a kept
  // component pointer would dangle.
  auto thing = [&] { return world.GetScene().FindByName("Thing")->GetComponent<MeshRenderer>(); };
  ASSERT_TRUE(world.LoadSceneFromText(kScene, "room.json")) << world.LastError();
  const Material* red = &thing()->GetMaterial();
  EXPECT_EQ(red->color.g, 0);
  // A Box has 12 triangles: one through Leg plus the table's own makes 24.
  EXPECT_EQ(thing()->GetMeshData()->TriangleCount(), 24u);

  // A part of the table changes, not the table's own file.
  assets.Write("materials/Paint.json", R"({"color": [0, 1, 0, 1]})");
  // Leg now holds two boxes, so Table must come to 3 * 12 = 36 although Table.json itself is
  // untouched.
  assets.Write("meshes/Leg.json", R"({"parts": [{"mesh": "Box"}, {"mesh": "Box", "position": [2, 0, 0]}]})");
  EXPECT_EQ(&thing()->GetMaterial(), red) << "the running scene keeps what it loaded";
  ASSERT_TRUE(world.LoadSceneFromText(kScene, "room.json")) << world.LastError();
  EXPECT_EQ(thing()->GetMaterial().color.g, 1);
  EXPECT_EQ(thing()->GetMeshData()->TriangleCount(), 36u);
  EXPECT_EQ(red->color.r, 1) << "the superseded material is still readable";

  // Unchanged files are not read again.
  const MeshData* table = thing()->GetMeshData();
  // Pointer equality shows reuse; equal contents alone would also pass after a rebuild.
  ASSERT_TRUE(world.LoadSceneFromText(kScene, "room.json"));
  EXPECT_EQ(thing()->GetMeshData(), table);
  EXPECT_EQ(MeshLibrary::Find(world.Assets(), "Table"), table);
}

}  // namespace
