// Shared helpers of the physics tests: a headless world, JSON scene snippets and small scripts
// that record what the physics module tells them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/entity.h"
#include "platform/core/mesh_data.h"
#include "platform/core/script.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/physics/contact_info.h"
#include "platform/physics/controller_hit.h"
#include "platform/physics/physics_types.h"

namespace PhysicsTest {

using namespace Platform;

// One frame of the tests, so 60 steps make a second.
constexpr float kDt = 1.0f / 60;

// Writes six decimals in fixed notation, so 0.25 becomes 0.250000 and anything below about 5e-7
// becomes zero.
inline std::string Num(float v) { return std::to_string(v); }
inline std::string V(Vec3 v) {
  std::string s = "[";
  s += Num(v.x);
  s += ", ";
  s += Num(v.y);
  s += ", ";
  s += Num(v.z);
  return s + "]";
}

// One entity of a fixture scene.
inline std::string Ent(int id, const std::string& name, Vec3 pos, const std::string& components,
                       const std::string& extra = "") {
  // The components text is pasted between the brackets as it is, so several components must
  // already be separated by commas. The extra text becomes further members of the entity, such as
  // its parent or layer.
  return R"({"id": )" + std::to_string(id) + R"(, "name": ")" + name + R"(", "position": )" + V(pos) +
         (extra.empty() ? "" : ", " + extra) + R"(, "components": [)" + components + "]}";
}
inline std::string Box(Vec3 size, const std::string& more = "") {
  return R"({"type": "BoxCollider", "fields": {"size": )" + V(size) + (more.empty() ? "" : ", " + more) + "}}";
}
inline std::string Body(const std::string& fields = "") {
  return R"({"type": "Rigidbody", "fields": {)" + fields + "}}";
}
inline std::string SceneJson(const std::vector<std::string>& entities) {
  std::string s = R"({"entities": [)";
  // The comma goes before each entry but the first, because JSON allows no trailing comma.
  for (size_t i = 0; i < entities.size(); ++i) s += (i ? ", " : "") + entities[i];
  return s + "]}";
}

// Counts contact-begin events and keeps the last one.
class ContactRecorder : public Script {
 public:
  void OnContactBegin(const ContactInfo& c) override {
    ++count;
    last = c;
    // Names are kept as copies, so they can be compared even after the other entity is gone.
    others.push_back(c.entity ? c.entity->Name() : "");
  }
  int count = 0;
  ContactInfo last;
  std::vector<std::string> others;
};

class HitRecorder : public Script {
 public:
  void OnControllerHit(const ControllerHit& h) override { hits.push_back(h); }
  std::vector<ControllerHit> hits;
};

// A fixed mesh: a 2 x 2 quad facing up, with "cube" a unit cube, or with "grid" N an N x N
// grid of such quads facing up (a tiled floor of many triangles).
class TestMesh : public Component, public MeshProvider {
 public:
  TestMesh() {
    quad.positions = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    // Wound so that the cross product of the first two edges points along +Y, which makes the quad
    // face up.
    quad.indices = {0, 2, 1, 0, 3, 2};
    // The bits of the index choose the signs of x, y and z: corner 5 is binary 101, which gives
    // (0.5, -0.5, 0.5).
    for (int i = 0; i < 8; ++i)
      box.positions.push_back({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
    box.indices = {1, 3, 7, 1, 7, 5, 0, 4, 6, 0, 6, 2, 2, 6, 7, 2, 7, 3,
                   0, 1, 5, 0, 5, 4, 4, 5, 7, 4, 7, 6, 0, 2, 3, 0, 3, 1};
  }
  void Fields(FieldVisitor& v) override {
    v("cube", cube);
    v("grid", grid);
  }
  const MeshData* GetMeshData() const override {
    // Built at the first request and not in the constructor, because the grid size is filled in
    // from the scene's fields later.
    if (grid > 0 && tiles.positions.empty()) {
      for (int i = 0; i <= grid; ++i)
        for (int j = 0; j <= grid; ++j) tiles.positions.push_back({-grid + 2.0f * i, 0, -grid + 2.0f * j});
      for (int i = 0; i < grid; ++i)
        for (int j = 0; j < grid; ++j) {
          // Each row holds grid + 1 points, so b is the neighbour of a in the next row. With a
          // grid of 4, tile (1, 2) has a = 1 * 5 + 2 = 7 and b = 12.
          uint32_t a = i * (grid + 1) + j, b = a + grid + 1;
          for (uint32_t k : {a, a + 1, b + 1, a, b + 1, b}) tiles.indices.push_back(k);
        }
    }
    // A grid wins over the cube flag. The pointer refers to a member, so it is valid only while
    // the component lives.
    return grid > 0 ? &tiles : cube ? &box : &quad;
  }
  bool cube = false;
  int grid = 0;
  MeshData quad, box;
  // Mutable because the const getter fills it on demand.
  mutable MeshData tiles;
};

class PhysicsFixture : public testing::Test {
 protected:
  // Component names must be registered before a scene that uses them is loaded. A derived fixture
  // with more types calls this first and then adds its own.
  void SetUp() override {
    RegisterPhysicsTypes(TypeRegistry::Global());
    TypeRegistry::Global().RegisterComponent<ContactRecorder>("ContactRecorder");
    TypeRegistry::Global().RegisterComponent<HitRecorder>("HitRecorder");
    TypeRegistry::Global().RegisterComponent<TestMesh>("TestMesh");
  }
  void Load(const std::string& json) { ASSERT_TRUE(world.LoadSceneFromText(json, "fixture.json")) << world.LastError(); }
  Entity* Find(const std::string& name) { return world.GetScene().FindByName(name); }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step(kDt);
  }

  // The test framework creates a new fixture object for each test, so no scene or body carries
  // over between tests.
  World world{WorldOptions{}};
};

}  // namespace PhysicsTest
