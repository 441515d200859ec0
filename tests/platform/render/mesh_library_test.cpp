/*
 * Checks the meshes that `MeshLibrary` builds from primitive names, from JSON data and for scene
 * components. The geometry tests share one convention: in this left-handed frame the cross product
 * of a triangle's edges points against its normals, so a negative dot product means it faces
 * outward. The last two tests go through `World`, where render types must be registered before a
 * scene is loaded, and check that `MeshRenderer` supplies the library's data and that unknown
 * asset names stop the load.
 */
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "platform/core/entity.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/render/mesh_library.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_types.h"

namespace {

using namespace Platform;

// Edges keyed by rounded positions: a closed surface uses every edge exactly twice, once in
// each direction.
using Key = std::tuple<long, long, long>;
// Rounds to a tenth of a millimetre, so 0.5 becomes 5000. Vertices that share a place but differ
// in normal or texture coordinate get the same key, and edges match across such seams.
Key K(Vec3 p) { return {std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)}; }

TEST(MeshLibrary, PrimitivesAreClosedWoundOutwardAndSized) {
  struct Case {
    const char* name;
    Vec3 min, max;
    // False for the flat shapes, whose border edges have no neighbour; they skip the edge check.
    bool closed;
  };
  const Case cases[] = {
      {"Box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
      {"Sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
      {"Cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
      {"Capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
      {"Plane", {-5, 0, -5}, {5, 0, 5}, false},
      {"Quad", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, false},
  };
  for (const auto& c : cases) {
    MeshData m;
    ASSERT_TRUE(MeshLibrary::BuildPrimitive(c.name, m)) << c.name;
    ASSERT_EQ(m.normals.size(), m.positions.size()) << c.name;
    ASSERT_EQ(m.uvs.size(), m.positions.size()) << c.name;
    ASSERT_GT(m.TriangleCount(), 0u) << c.name;
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (Vec3 p : m.positions)
      for (int i = 0; i < 3; ++i) {
        lo[i] = std::min(lo[i], p[i]);
        hi[i] = std::max(hi[i], p[i]);
      }
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(lo[i], c.min[i], 1e-4f) << c.name << " axis " << i;
      EXPECT_NEAR(hi[i], c.max[i], 1e-4f) << c.name << " axis " << i;
    }
    std::map<std::pair<Key, Key>, int> edges;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
      const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], d = m.positions[m.indices[t + 2]];
      // The sum of the three corner normals stands for the triangle's outward side, which also
      // works on curved shapes where the corners differ.
      const Vec3 n = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
      // Its length is twice the triangle's area. Slivers of almost no area have no dependable
      // direction, so the check below passes over them.
      const Vec3 cr = Cross(b - a, d - a);
      // Counter-clockwise from outside in our left-handed frame: the cross product points in.
      if (cr.SqrLength() > 1e-12f) {
        EXPECT_LT(Dot(cr, n), 0) << c.name << " triangle " << t / 3;
      }
      // Edges are stored with their direction. Two neighbours wound the same way run along their
      // shared edge in opposite directions, so each direction should be counted once.
      edges[{K(a), K(b)}]++;
      edges[{K(b), K(d)}]++;
      edges[{K(d), K(a)}]++;
    }
    if (c.closed) {
      for (const auto& [e, count] : edges) {
        if (e.first == e.second) continue;  // collapsed edges at the poles
        EXPECT_EQ(count, 1) << c.name << " edge used twice in one direction";
        // The reversed edge must exist too; if it does not, the surface has a hole there.
        EXPECT_EQ(edges.count({e.second, e.first}), 1u) << c.name << " open edge";
      }
    }
  }
  MeshData unused;
  EXPECT_FALSE(MeshLibrary::BuildPrimitive("Teapot", unused));
}

// A box without one face: the other five as the box has them, nothing facing that way.
TEST(MeshLibrary, OpenBoxesLeaveOutExactlyTheirFace) {
  const std::pair<const char*, Vec3> cases[] = {{"Box Open -X", {-1, 0, 0}}, {"Box Open +X", {1, 0, 0}},
                                                {"Box Open -Y", {0, -1, 0}}, {"Box Open +Y", {0, 1, 0}},
                                                {"Box Open -Z", {0, 0, -1}}, {"Box Open +Z", {0, 0, 1}}};
  for (const auto& [name, open] : cases) {
    MeshData m;
    ASSERT_TRUE(MeshLibrary::IsPrimitive(name)) << name;
    ASSERT_TRUE(MeshLibrary::BuildPrimitive(name, m)) << name;
    // Five remaining faces of two triangles each.
    EXPECT_EQ(m.TriangleCount(), 10u) << name;
    // Box normals lie along the axes, so their dot product with the open direction is 1 for the
    // missing face, 0 for the sides and -1 for the opposite face. Any limit between 0 and 1 tells
    // them apart.
    for (const Vec3& n : m.normals) EXPECT_LT(Dot(n, open), 0.5f) << name;
  }
  // The name must match exactly, with one sign, one axis letter and the same capitals. Both
  // functions must agree, or a name could be accepted and then fail to build.
  for (const char* bad : {"Box Open", "Box Open X", "Box Open -W", "Box Open +XY", "box open -x"}) {
    MeshData m;
    EXPECT_FALSE(MeshLibrary::IsPrimitive(bad)) << bad;
    EXPECT_FALSE(MeshLibrary::BuildPrimitive(bad, m)) << bad;
  }
}

TEST(MeshLibrary, DataMeshesFromPartsAndTriangles) {
  MeshData m;
  std::string error;
  ASSERT_TRUE(MeshLibrary::ParseDataMesh(R"({"parts": [
      {"mesh": "Box", "position": [0, 1, 0], "scale": [2, 0.1, 1]},
      {"mesh": "Box", "position": [3, 0, 0], "rotation": [0, 90, 0], "scale": [-1, 1, 1]}]})",
                                         "", m, error))
      << error;
  // Two boxes of 12 triangles each are merged into one mesh.
  EXPECT_EQ(m.TriangleCount(), 24u);
  float top = -1e9f, right = -1e9f;
  for (Vec3 p : m.positions) {
    top = std::max(top, p.y);
    right = std::max(right, p.x);
  }
  // The first box is 0.1 high and centred at y = 1, so it ends at 1 + 0.05; the second reaches
  // only 0.5.
  EXPECT_NEAR(top, 1.05f, 1e-5f);
  // The second box is centred at x = 3 and still spans half a metre to each side after its 90
  // degree turn. The first, 2 wide, ends at 1.
  EXPECT_NEAR(right, 3.5f, 1e-5f);
  // The mirrored part keeps its triangles facing out.
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    // A scale of -1 on one axis reverses the winding, so the parser has to turn those triangles
    // back for this to hold.
    const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
    EXPECT_LT(Dot(Cross(b - a, c - a), m.normals[m.indices[t]]), 0) << "triangle " << t / 3;
  }

  ASSERT_TRUE(MeshLibrary::ParseDataMesh(
      R"({"positions": [0,0,0, 1,0,0, 0,1,0], "uvs": [0,0, 1,0, 0,1], "indices": [0, 1, 2]})", "", m, error))
      << error;
  // `m` still held the two boxes before this parse, so a count of 3 also shows that parsing
  // replaces the old contents. No normals were given, so they are computed.
  ASSERT_EQ(m.normals.size(), 3u);
  // Computed normal faces the side the triangle is counter-clockwise from: -Z here.
  EXPECT_NEAR(m.normals[0].z, -1.0f, 1e-6f);

  struct Bad {
    const char* json;
    const char* message;
  };
  // Six numbers make vertices 0 and 1, so index 2 has nothing to point at; five numbers do not
  // divide by three. 1e39 is a valid double but exceeds the largest float, about 3.4e38, and would
  // become infinite if narrowed.
  const Bad bad[] = {
      {R"({"positions": [0,0,0, 1,0,0], "indices": [0, 1, 2]})", "not a vertex"},
      {R"({"positions": [0,0,0, 1,0], "indices": [0, 1, 2]})", "three numbers per vertex"},
      {R"({"parts": [{"mesh": "Nowhere"}]})", "no mesh named \"Nowhere\""},
      {R"({"parts": [{"mesh": "Box", "scale": [1, 2]}]})", "three numbers"},
      {R"({})", "no triangles"},
      {R"([1, 2])", "not a JSON object"},
      {R"({"positions": [0,0,0, 1,0,1e39, 0,1,0], "indices": [0, 1, 2]})", "within float range"},
      {R"({"parts": [{"mesh": "Box", "scale": [1, 2, -1e300]}]})", "within float range"},
  };
  for (const auto& b : bad) {
    error.clear();
    EXPECT_FALSE(MeshLibrary::ParseDataMesh(b.json, "/nonexistent", m, error)) << b.json;
    EXPECT_NE(error.find(b.message), std::string::npos) << b.json << " -> " << error;
  }
}

TEST(MeshLibrary, RendererIsTheMeshProviderOfItsEntity) {
  RegisterRenderTypes(TypeRegistry::Global());
  World world;
  ASSERT_TRUE(world.LoadSceneFromText(R"({"entities": [
    {"id": 1, "name": "Table", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Table", "material": "Wood_Crate"}}]},
    {"id": 2, "name": "Ball", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Sphere"}}]}]})",
                                      "meshes"))
      << world.LastError();
  // Looks the component up by its base type, so code that needs a mesh does not have to know about
  // `MeshRenderer`.
  auto* table = world.GetScene().FindById(1)->GetComponent<MeshProvider>();
  ASSERT_NE(table, nullptr);
  ASSERT_NE(table->GetMeshData(), nullptr);
  EXPECT_EQ(table->GetMeshData()->TriangleCount(), 5u * 12u);
  auto* ball = world.GetScene().FindById(2)->GetComponent<MeshRenderer>();
  // Compares pointers: the renderer hands out the library's own mesh, not a copy.
  EXPECT_EQ(ball->GetMeshData(), MeshLibrary::Find(world.Assets(), "Sphere"));
  // Changing the field is seen by the next reader (physics rebuilds on the new data).
  ball->mesh.name = "Box";
  // The name is looked up again when the data is asked for, so the box's 12 triangles appear with
  // no reload or notification.
  EXPECT_EQ(ball->GetMeshData()->TriangleCount(), 12u);
}

TEST(MeshLibrary, SceneLoadRefusesUnknownRenderAssets) {
  RegisterRenderTypes(TypeRegistry::Global());
  struct Case {
    const char* fields;
    const char* mentions;
  };
  // Each row misspells one asset name, and the error must mention the kind of field at fault.
  const Case cases[] = {
      {R"({"mesh": "Spheer"})", "mesh"},
      {R"({"material": "Wod"})", "material"},
      {R"({"texture": "woood"})", "texture"},
  };
  for (const auto& c : cases) {
    // A new world for each row, so `LastError` cannot carry over from the one before.
    World world;
    const std::string text = std::string(R"({"entities": [{"id": 7, "name": "X", "components": [{"type": "MeshRenderer", "fields": )") +
                             c.fields + "}]}]}";
    EXPECT_FALSE(world.LoadSceneFromText(text, "bad_asset")) << c.fields;
    EXPECT_NE(world.LastError().find(c.mentions), std::string::npos) << world.LastError();
  }
}

}  // namespace
