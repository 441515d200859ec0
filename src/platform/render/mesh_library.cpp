/*
 * Produces triangle meshes by name from three sources: shapes computed here, JSON data meshes and
 * glTF models. Find is the way in: it returns the cached mesh, or builds one and stores it with
 * the files it came from. The shape builders write through Builder, which settles the winding,
 * while ParseDataMesh calls itself for nested parts and merges them with Append. Failures come
 * back as false or null with a message, and a failed mesh is never cached.
 */
#include "platform/render/mesh_library.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/asset_database.h"
#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "platform/render/gltf_model.h"

namespace Platform {

namespace {

using Json = nlohmann::json;

// Appends to a mesh owned by the caller. Vertices must go in before the triangles that use them,
// since Triangle reads their positions and normals to choose the winding.
struct Builder {
  MeshData& m;
  uint32_t Vertex(Vec3 p, Vec3 n, Vec2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return static_cast<uint32_t>(m.positions.size() - 1);
  }
  // Triangle a, b, c appears counter-clockwise to a viewer on the side `n` points to. In our
  // left-handed frame that means Cross(b - a, c - a) points away from that viewer.
  void Triangle(uint32_t a, uint32_t b, uint32_t c) {
    const Vec3 cr = Cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    const Vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
    // Callers may therefore pass corners in either order. For a cylinder's top cap both the cross
    // product and the normal are +Y, so b and c swap; for the bottom cap the normal is -Y and the
    // order stays.
    if (Dot(cr, n) > 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
  }
  // The corners must follow each other around the outline, because the cut runs from a to c.
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  // A square face of the unit cube centred on the origin, facing `n`, with `u` and `v` in it.
  void Face(Vec3 n, Vec3 u, Vec3 v, float size, Vec3 half) {
    // The face's centre lies half an edge out along its normal: n = (1, 0, 0) gives (0.5, 0, 0).
    // Each face gets four vertices of its own, so a full box has 24 and its edges stay sharp
    // instead of sharing averaged normals.
    const Vec3 c = Scale(n, half);
    const Vec3 hu = Scale(u, half), hv = Scale(v, half);
    (void)size;
    uint32_t a = Vertex(c - hu - hv, n, {0, 0});
    uint32_t b = Vertex(c + hu - hv, n, {1, 0});
    uint32_t cc = Vertex(c + hu + hv, n, {1, 1});
    uint32_t d = Vertex(c - hu + hv, n, {0, 1});
    Quad(a, b, cc, d);
  }
};

// `open`: the outward normal of a face to leave out (zero: none).
void BuildBox(MeshData& m, Vec3 open = {}) {
  Builder b{m};
  const Vec3 half{0.5f, 0.5f, 0.5f};
  const Vec3 faces[6][3] = {{{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
                            {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                            {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},   {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}};
  for (const auto& f : faces)
    if (!(f[0] == open)) b.Face(f[0], f[1], f[2], 1, half);
}

// "Box Open -X" and the like: a box without that face, for halves of a wall laid against each
// other, whose shared faces nobody sees but the rasterizer would still walk.
bool OpenFace(const std::string& name, Vec3& normal) {
  static const std::string prefix = "Box Open ";
  // The exact length is checked first, so the two characters read below are there. The normal is
  // written only on success.
  if (name.size() != prefix.size() + 2 || name.compare(0, prefix.size(), prefix) != 0) return false;
  const char sign = name[prefix.size()], axis = name[prefix.size() + 1];
  if ((sign != '-' && sign != '+') || axis < 'X' || axis > 'Z') return false;
  normal = Vec3{};
  // "Box Open -X" gives (-1, 0, 0) and "Box Open +Z" gives (0, 0, 1), matching the normals in
  // BuildBox exactly so that its equality test finds the face.
  normal[axis - 'X'] = sign == '-' ? -1.0f : 1.0f;
  return true;
}

// Lays out (cells + 1) squared shared vertices row by row, then two triangles per cell. The
// 10-cell plane has 121 vertices and 200 triangles.
void BuildGrid(MeshData& m, float size, int cells, bool plane) {
  Builder b{m};
  const float h = size * 0.5f;
  const Vec3 n = plane ? Vec3{0, 1, 0} : Vec3{0, 0, -1};
  std::vector<uint32_t> ids;
  for (int j = 0; j <= cells; ++j)
    for (int i = 0; i <= cells; ++i) {
      const float u = static_cast<float>(i) / cells, v = static_cast<float>(j) / cells;
      const Vec3 p = plane ? Vec3{-h + size * u, 0, -h + size * v} : Vec3{-h + size * u, -h + size * v, 0};
      ids.push_back(b.Vertex(p, n, {u, v}));
    }
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i) {
      // A row holds cells + 1 vertices, and c is the corner diagonally across from a. With 10
      // cells the first cell has a = 0 and c = 12, so the quad is 0, 1, 12, 11.
      const uint32_t a = ids[static_cast<size_t>(j * (cells + 1) + i)];
      const uint32_t c = ids[static_cast<size_t>((j + 1) * (cells + 1) + i + 1)];
      b.Quad(a, a + 1, c, c - 1);
    }
}

// Each segment makes its own ten vertices: four for the side and three for each cap. The sides use
// radial normals and look round, while the caps need separate vertices to carry a vertical normal.
// With 24 segments that is 240 vertices and 96 triangles.
void BuildCylinder(MeshData& m, int segments) {
  Builder b{m};
  const float r = 0.5f, h = 1.0f;
  for (int i = 0; i < segments; ++i) {
    const float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
    const Vec3 n0{std::sin(a0), 0, std::cos(a0)}, n1{std::sin(a1), 0, std::cos(a1)};
    const float u0 = static_cast<float>(i) / segments, u1 = static_cast<float>(i + 1) / segments;
    uint32_t p0 = b.Vertex(n0 * r + Vec3{0, -h, 0}, n0, {u0, 0});
    uint32_t p1 = b.Vertex(n1 * r + Vec3{0, -h, 0}, n1, {u1, 0});
    uint32_t p2 = b.Vertex(n1 * r + Vec3{0, h, 0}, n1, {u1, 1});
    uint32_t p3 = b.Vertex(n0 * r + Vec3{0, h, 0}, n0, {u0, 1});
    b.Quad(p0, p1, p2, p3);
    for (float side : {1.0f, -1.0f}) {
      const Vec3 n{0, side, 0};
      uint32_t c = b.Vertex({0, side * h, 0}, n, {0.5f, 0.5f});
      uint32_t e0 = b.Vertex(n0 * r + Vec3{0, side * h, 0}, n, {0.5f + n0.x * 0.5f, 0.5f + n0.z * 0.5f});
      uint32_t e1 = b.Vertex(n1 * r + Vec3{0, side * h, 0}, n, {0.5f + n1.x * 0.5f, 0.5f + n1.z * 0.5f});
      b.Triangle(c, e0, e1);
    }
  }
}

// A sphere of radius r stretched by `stretch` along Y between its hemispheres (capsule).
void BuildRoundSolid(MeshData& m, float r, float stretch, int rings, int segments) {
  Builder b{m};
  std::vector<uint32_t> ids;
  const int half = rings / 2;
  // Two copies of the equator ring when stretched, so the straight part gets its own band.
  const int rows = stretch > 0 ? rings + 2 : rings + 1;
  for (int j = 0; j < rows; ++j) {
    int ring = j;
    float offset = 0;
    if (stretch > 0) {
      // Rows after the lower equator step back one ring, so the equator appears twice. With 16
      // rings, rows 8 and 9 are both ring 8, moved by -stretch and +stretch, and the band between
      // them is the straight wall.
      ring = j <= half ? j : j - 1;
      offset = j <= half ? -stretch : stretch;
    }
    const float phi = kPi * static_cast<float>(ring) / rings - kPi * 0.5f;  // -90 .. 90
    // The last column repeats the first one's position with u = 1 instead of 0; sharing the
    // vertices would squeeze the whole texture backwards into the last segment.
    for (int i = 0; i <= segments; ++i) {
      const float th = 2 * kPi * i / segments;
      const Vec3 n{std::cos(phi) * std::sin(th), std::sin(phi), std::cos(phi) * std::cos(th)};
      // The height as a fraction of the full height. For the capsule (r and stretch both 0.5) the
      // bottom gives 0, the two equator rows 0.25 and 0.75, and the top 1.
      const float v = (n.y * r + offset + r + stretch) / (2 * (r + stretch));
      ids.push_back(b.Vertex(n * r + Vec3{0, offset, 0}, n, {static_cast<float>(i) / segments, v}));
    }
  }
  for (int j = 0; j + 1 < rows; ++j)
    for (int i = 0; i < segments; ++i) {
      const uint32_t a = ids[static_cast<size_t>(j * (segments + 1) + i)];
      const uint32_t c = ids[static_cast<size_t>((j + 1) * (segments + 1) + i)];
      const Vec3 pa = m.positions[a], pc = m.positions[c];
      // At a pole the whole row falls on one point, so a quad would include a triangle with no
      // area. Only the other triangle is made there. The small tolerance is needed because the
      // computed cosine at 90 degrees is not exactly zero.
      if (Distance(pa, m.positions[a + 1]) < 1e-6f) {
        b.Triangle(a, c + 1, c);
      } else if (Distance(pc, m.positions[c + 1]) < 1e-6f) {
        b.Triangle(a, a + 1, c);
      } else {
        b.Quad(a, a + 1, c + 1, c);
      }
    }
}

// A missing key is no error and leaves the list empty. The returns use the comma operator: the
// message is assigned, then false is returned.
bool ReadFloats(const Json& j, const char* key, std::vector<float>& out, std::string& error) {
  out.clear();
  if (!j.contains(key)) return true;
  if (!j[key].is_array()) return error = std::string("\"") + key + "\" must be an array of numbers", false;
  for (const auto& v : j[key]) {
    float f = 0;
    if (!JsonText::ToFloat(v, f))
      return error = std::string("\"") + key + "\" must be an array of numbers within float range", false;
    out.push_back(f);
  }
  return true;
}

// A missing key leaves `out` untouched, so the caller's starting value serves as the default.
bool ReadVec3(const Json& j, const char* key, Vec3& out, std::string& error) {
  if (!j.contains(key)) return true;
  const Json& a = j[key];
  if (!a.is_array() || a.size() != 3) return error = std::string("\"") + key + "\" must be three numbers", false;
  for (int i = 0; i < 3; ++i) {
    if (!JsonText::ToFloat(a[static_cast<size_t>(i)], out[i]))
      return error = std::string("\"") + key + "\" must be three numbers within float range", false;
  }
  return true;
}

// Adds a transformed copy of `part` behind what `out` already holds. Missing normals and UVs are
// filled in, so those arrays stay as long as the positions whatever mix of parts is merged.
void Append(MeshData& out, const MeshData& part, const Mat4& m) {
  // Taken before any vertex is added: a second box starts at 24, so its index 3 becomes 27.
  const uint32_t base = static_cast<uint32_t>(out.positions.size());
  const Mat4 normalM = m.Inverse();
  for (size_t i = 0; i < part.positions.size(); ++i) {
    out.positions.push_back(m.MultiplyPoint(part.positions[i]));
    if (!part.normals.empty()) {
      // Inverse-transpose for non-uniform scale.
      const Vec3 n = part.normals[i];
      Vec3 t{normalM.m[0][0] * n.x + normalM.m[0][1] * n.y + normalM.m[0][2] * n.z,
             normalM.m[1][0] * n.x + normalM.m[1][1] * n.y + normalM.m[1][2] * n.z,
             normalM.m[2][0] * n.x + normalM.m[2][1] * n.y + normalM.m[2][2] * n.z};
      out.normals.push_back(t.Normalized());
    } else {
      out.normals.push_back({0, 1, 0});
    }
    out.uvs.push_back(part.uvs.empty() ? Vec2{} : part.uvs[i]);
  }
  // A mirroring scale flips the winding.
  const bool mirrored = Dot(Cross(m.MultiplyVector({1, 0, 0}), m.MultiplyVector({0, 1, 0})), m.MultiplyVector({0, 0, 1})) < 0;
  // Swapping the last two indices restores the outward winding. A scale of (-1, 1, 1) makes the
  // product above -1, so triangle 0, 1, 2 is written as 0, 2, 1.
  for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
    out.indices.push_back(base + part.indices[i]);
    out.indices.push_back(base + part.indices[mirrored ? i + 2 : i + 1]);
    out.indices.push_back(base + part.indices[mirrored ? i + 1 : i + 2]);
  }
}

// The indices must already be in range. The cross product's length grows with the triangle's area,
// so larger triangles pull a shared vertex's normal more. A vertex with no triangle, or whose sums
// cancel, gets straight up.
void ComputeNormals(MeshData& m) {
  m.normals.assign(m.positions.size(), Vec3{});
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
    // Counter-clockwise from outside: the cross product points inwards in our frame.
    const Vec3 n = -Cross(b - a, c - a);
    for (int k = 0; k < 3; ++k) m.normals[m.indices[i + static_cast<size_t>(k)]] += n;
  }
  for (auto& n : m.normals) n = n.SqrLength() > 0 ? n.Normalized() : Vec3{0, 1, 0};
}

}  // namespace

// Must accept the same names as BuildPrimitive, which Exists relies on when it answers without
// building.
bool MeshLibrary::IsPrimitive(const std::string& name) {
  Vec3 open;
  return name == "Box" || name == "Plane" || name == "Quad" || name == "Cylinder" || name == "Sphere" ||
         name == "Capsule" || OpenFace(name, open);
}

// Clears `out` even for an unknown name. Callers try this before looking for a file, so a data
// mesh cannot replace a primitive of the same name.
bool MeshLibrary::BuildPrimitive(const std::string& name, MeshData& out) {
  out = MeshData{};
  Vec3 open;
  if (name == "Box") BuildBox(out);
  else if (OpenFace(name, open)) BuildBox(out, open);
  else if (name == "Plane") BuildGrid(out, 10.0f, 10, true);
  else if (name == "Quad") BuildGrid(out, 1.0f, 1, false);
  else if (name == "Cylinder") BuildCylinder(out, 24);
  else if (name == "Sphere") BuildRoundSolid(out, 0.5f, 0.0f, 16, 24);
  else if (name == "Capsule") BuildRoundSolid(out, 0.5f, 0.5f, 16, 24);
  else return false;
  out.version = 1;
  return true;
}

// Parts are merged first and the file's own vertices after them, so one file may hold both. On
// failure `out` may contain the parts merged so far and must not be used.
bool MeshLibrary::ParseDataMesh(const std::string& text, const std::string& assetsRoot, MeshData& out,
                                std::string& error, int depth, std::vector<std::string>* partFiles) {
  out = MeshData{};
  // The outermost file is depth 0. A part that names itself would otherwise recurse without end;
  // here it fails on reaching depth 9.
  if (depth > 8) return error = "data meshes nest too deeply (a part names itself?)", false;
  // Exceptions are switched off, so malformed text yields a discarded value for the test below.
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return error = "not a JSON object", false;
  if (j.contains("parts")) {
    if (!j["parts"].is_array()) return error = "\"parts\" must be an array", false;
    for (size_t i = 0; i < j["parts"].size(); ++i) {
      const Json& p = j["parts"][i];
      const std::string where = "parts[" + std::to_string(i) + "]: ";
      if (!p.is_object() || !p.contains("mesh") || !p["mesh"].is_string())
        return error = where + "needs \"mesh\"", false;
      Vec3 pos{}, rot{}, scale{1, 1, 1};
      if (!ReadVec3(p, "position", pos, error) || !ReadVec3(p, "rotation", rot, error) ||
          !ReadVec3(p, "scale", scale, error))
        return error = where + error, false;
      const std::string name = p["mesh"].get<std::string>();
      MeshData part;
      if (!BuildPrimitive(name, part)) {
        const std::string partPath = assetsRoot + "/meshes/" + name + ".json";
        // Listed before the recursion, which adds the files of deeper parts, so the caller learns
        // every file the mesh rests on. A part used twice is listed twice.
        if (partFiles) partFiles->push_back(partPath);
        std::ifstream in(partPath);
        if (!in) return error = where + "no mesh named \"" + name + "\"", false;
        std::stringstream ss;
        ss << in.rdbuf();
        // Each level puts its place in front of the message, giving for instance: parts[0]: Wall:
        // parts[2]: needs "mesh".
        if (!ParseDataMesh(ss.str(), assetsRoot, part, error, depth + 1, partFiles))
          return error = where + name + ": " + error, false;
      }
      Append(out, part, Mat4::TRS(pos, Quat::Euler(rot), scale));
    }
  }
  std::vector<float> pos, nrm, uv, idx;
  if (!ReadFloats(j, "positions", pos, error) || !ReadFloats(j, "normals", nrm, error) ||
      !ReadFloats(j, "uvs", uv, error) || !ReadFloats(j, "indices", idx, error))
    return false;
  if (pos.size() % 3) return error = "\"positions\" must hold three numbers per vertex", false;
  const size_t n = pos.size() / 3;
  if (!nrm.empty() && nrm.size() != n * 3) return error = "\"normals\" must hold one normal per position", false;
  if (!uv.empty() && uv.size() != n * 2) return error = "\"uvs\" must hold one pair per position", false;
  if (idx.size() % 3) return error = "\"indices\" must hold three per triangle", false;
  if (n > 0) {
    MeshData own;
    for (size_t i = 0; i < n; ++i) {
      own.positions.push_back({pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]});
      if (!uv.empty()) own.uvs.push_back({uv[i * 2], uv[i * 2 + 1]});
      if (!nrm.empty()) own.normals.push_back(Vec3{nrm[i * 3], nrm[i * 3 + 1], nrm[i * 3 + 2]}.Normalized());
    }
    for (float f : idx) {
      // Indices arrive as floats, so they are checked before the cast, which is undefined for
      // negative values. With 4 vertices, 3 passes while 4, -1 and 1.5 are refused.
      if (f < 0 || f >= static_cast<float>(n) || f != std::floor(f))
        return error = "index " + std::to_string(f) + " is not a vertex", false;
      own.indices.push_back(static_cast<uint32_t>(f));
    }
    if (own.normals.empty()) ComputeNormals(own);
    // The identity leaves positions alone, but Append still shifts the indices past the parts and
    // supplies zero UVs if none were given.
    Append(out, own, Mat4::Identity());
  } else if (!idx.empty()) {
    return error = "\"indices\" without \"positions\"", false;
  }
  // Catches an empty object, an empty parts list and positions without indices.
  if (out.indices.empty()) return error = "the mesh has no triangles", false;
  out.version = 1;
  return true;
}

// A failure is not remembered, so a later call reads the file again.
const MeshData* MeshLibrary::Find(AssetDatabase& assets, const std::string& name, std::string* error) {
  if (const auto* m = assets.Find<MeshData>(name)) return m;
  auto mesh = std::make_unique<MeshData>();
  std::vector<std::string> files;
  const std::string& assetsRoot = assets.Root();
  if (GltfModel::IsModelName(name)) {
    std::string e;
    if (!GltfModel::BuildNamedMesh(name, assetsRoot, *mesh, e)) {
      if (error) *error = e;
      return nullptr;
    }
    // A model's mesh depends on the whole model file, so the node part of the name is split off
    // before the path is recorded.
    std::string file, node;
    GltfModel::SplitName(name, file, node);
    files.push_back(assetsRoot + "/" + file);
  } else if (!BuildPrimitive(name, *mesh)) {
    files.push_back(assetsRoot + "/meshes/" + name + ".json");
    std::ifstream in(files.front());
    if (!in) {
      if (error) *error = "no mesh named \"" + name + "\"";
      return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string e;
    // `files` already starts with the mesh's own path, and the parser adds the parts' paths behind
    // it.
    if (!ParseDataMesh(ss.str(), assetsRoot, *mesh, e, 0, &files)) {
      if (error) *error = "meshes/" + name + ".json: " + e;
      return nullptr;
    }
  }
  // A primitive is stored with an empty file list, as it depends on no file.
  return &assets.Store(name, std::move(mesh), files);
}

// A data mesh is only looked for on disk, so a malformed one passes here and fails later in Find.
// A model is fully built, which also leaves it in the cache for its first use.
bool MeshLibrary::Exists(AssetDatabase& assets, const std::string& name) {
  const std::string& assetsRoot = assets.Root();
  if (IsPrimitive(name)) return true;
  std::error_code ec;
  if (GltfModel::IsModelName(name)) {
    // Reading the model now turns a broken file or a missing node into a scene load error.
    std::string error;
    if (Find(assets, name, &error)) return true;
    Log::Error(error);
    return false;
  }
  return std::filesystem::is_regular_file(assetsRoot + "/meshes/" + name + ".json", ec);
}

}  // namespace Platform
