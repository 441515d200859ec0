// Which faces of a small flat-faced mesh the eye sees, and whether all of them are turned
// from a light, on the unit box (its own space: the box spans -0.5..0.5).
#include <gtest/gtest.h>

#include "platform/render/face_planes.h"
#include "platform/render/mesh_library.h"

namespace {

using namespace Platform;

TEST(FacePlanesTest, TheBoxsSeenFacesAgainstTheLight) {
  MeshData box;
  ASSERT_TRUE(MeshLibrary::BuildPrimitive("Box", box));
  FacePlanes planes;
  planes.Build(box);
  ASSERT_TRUE(planes.Usable());
  struct Case {
    const char* name;
    Vec3 eye;
    bool directional;
    Vec3 toLight, light;
    bool turned;
  };
  const Vec3 up{0, 1, 0}, down{0, -1, 0};
  const Case cases[] = {
      {"from below, sun overhead: only the underside is seen", {0.1f, -3, 0.2f}, true, up, {}, true},
      {"from below, light from below", {0.1f, -3, 0.2f}, true, down, {}, false},
      {"from below and to the side, sun slanting in on that side", {3, -3, 0}, true, Vec3(1, 1, 0).Normalized(), {}, false},
      {"from below and to the side, sun slanting in on the far side", {3, -3, 0}, true, Vec3(-1, 1, 0).Normalized(), {}, true},
      {"from inside: every face shows its back", {0, 0, 0}, true, up, {}, true},
      {"from below, a lamp above", {0, -3, 0}, false, {}, {0, 2, 0}, true},
      {"from below, a lamp below", {0, -3, 0}, false, {}, {0, -2, 0}, false},
      // The lamp sits in the side face's plane's far side: the side is seen and faces it.
      {"from the side, a lamp level with the box on that side", {3, 0, 0}, false, {}, {2, 0.2f, 0}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(planes.TurnedFrom(c.eye, c.directional, c.toLight, c.light), c.turned) << c.name;
}

TEST(FacePlanesTest, OnlySmallFlatFacedMeshesAreUsable) {
  MeshData sphere, open, bare;
  ASSERT_TRUE(MeshLibrary::BuildPrimitive("Sphere", sphere));
  ASSERT_TRUE(MeshLibrary::BuildPrimitive("Box Open -X", open));
  ASSERT_TRUE(MeshLibrary::BuildPrimitive("Box", bare));
  bare.normals.clear();
  MeshData smooth = open;
  smooth.normals[0] = Vec3(1, 1, 1).Normalized();  // a corner rounded off by its normal
  struct Case {
    const char* name;
    const MeshData* mesh;
    bool usable;
  };
  const Case cases[] = {{"sphere: too many triangles", &sphere, false},
                        {"box without a face", &open, true},
                        {"no normals", &bare, false},
                        {"a normal that is not its face's", &smooth, false}};
  for (const Case& c : cases) {
    FacePlanes p;
    p.Build(*c.mesh);
    EXPECT_EQ(p.Usable(), c.usable) << c.name;
    if (!c.usable) EXPECT_FALSE(p.TurnedFrom({0, -3, 0}, true, {0, 1, 0}, {})) << c.name;
  }
}

}  // namespace
