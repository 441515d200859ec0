/*
 * Turns glTF binary files into coloured triangle meshes in the engine's mirrored frame.
 * LoadFromMemory has tinygltf parse the bytes, converts each mesh through ReadAccessor and
 * ReadIndices, then copies the nodes and checks that they form a forest, which the recursion in
 * AppendTree needs in order to end. BuildMesh flattens one subtree or the whole forest into a
 * single MeshData. BuildNamedMesh does this by name on top of a process-wide, mutex-guarded cache
 * that remembers loaded models and failures until ForgetFiles. Errors travel upward as text and
 * gain context in front on the way.
 */
#include "platform/render/gltf_model.h"

#include <tiny_gltf.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

namespace Platform {

namespace {

// glTF is right-handed; mirroring X keeps +Y up and +Z the model's front.
Vec3 Mirror(Vec3 v) { return {-v.x, v.y, v.z}; }
// Reflecting X reverses turns about Y and Z but not about X, so only those two parts change sign.
// A quarter turn about Y, (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707).
Quat Mirror(Quat q) { return {q.x, -q.y, -q.z, q.w}; }

// Decodes an sRGB channel in 0..1 to linear light, where colours can be multiplied; 0.5 becomes
// about 0.214. The straight piece near black belongs to the sRGB curve.
float ToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

// Reads accessor `index` as `width` floats per element; false with `error` when it does not fit.
bool ReadAccessor(const tinygltf::Model& m, int index, int width, std::vector<float>& out, std::string& error) {
  out.clear();
  if (index < 0 || index >= static_cast<int>(m.accessors.size()))
    return error = "accessor " + std::to_string(index) + " does not exist", false;
  const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(index)];
  const std::string where = "accessor " + std::to_string(index) + ": ";
  // The comma expression stores the message first and then yields false; the failure returns below
  // work the same way.
  if (a.sparse.isSparse) return error = where + "sparse accessors are not supported", false;
  const int comps = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
  const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
  if (comps <= 0 || size <= 0) return error = where + "unknown element type", false;
  // Surplus components are allowed and dropped, so a VEC4 can be read with width 3.
  if (comps < width) return error = where + "has " + std::to_string(comps) + " components, needs " + std::to_string(width), false;
  if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size()))
    return error = where + "has no buffer view", false;
  const tinygltf::BufferView& view = m.bufferViews[static_cast<size_t>(a.bufferView)];
  if (view.buffer < 0 || view.buffer >= static_cast<int>(m.buffers.size())) return error = where + "has no buffer", false;
  const std::vector<unsigned char>& data = m.buffers[static_cast<size_t>(view.buffer)].data;
  // A byteStride of 0 means tightly packed elements; a larger one steps over interleaved
  // attributes.
  const size_t stride = view.byteStride ? view.byteStride : static_cast<size_t>(comps * size);
  const size_t begin = view.byteOffset + a.byteOffset;
  // Absurd sizes from a damaged file must fail here, before any arithmetic can wrap.
  if (view.byteOffset > data.size() || a.byteOffset > data.size() || a.count > data.size() || stride > data.size())
    return error = where + "reads past the end of its buffer", false;
  // An empty accessor skips this, as count - 1 would wrap. The last element needs only its own
  // bytes, not a full stride: three 12-byte elements at stride 16 end at begin + 44.
  if (a.count > 0) {
    const size_t end = begin + stride * (a.count - 1) + static_cast<size_t>(comps * size);
    if (end > view.byteOffset + view.byteLength || end > data.size())
      return error = where + "reads past the end of its buffer", false;
  }
  out.resize(a.count * static_cast<size_t>(width));
  for (size_t i = 0; i < a.count; ++i) {
    const unsigned char* e = data.data() + begin + stride * i;
    for (int c = 0; c < width; ++c) {
      const unsigned char* p = e + c * size;
      float v = 0;
      // Wider values are copied out with memcpy because their place in the buffer need not be
      // aligned. Normalized integers map to 0..1 or -1..1; the signed kinds have one value that
      // falls below, such as -128 / 127 = -1.008, which fmax clamps.
      switch (a.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: { float f; std::memcpy(&f, p, 4); v = f; break; }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = a.normalized ? *p / 255.0f : *p; break;
        case TINYGLTF_COMPONENT_TYPE_BYTE: { int8_t s; std::memcpy(&s, p, 1); v = a.normalized ? std::fmax(s / 127.0f, -1.0f) : s; break; }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: { uint16_t s; std::memcpy(&s, p, 2); v = a.normalized ? s / 65535.0f : s; break; }
        case TINYGLTF_COMPONENT_TYPE_SHORT: { int16_t s; std::memcpy(&s, p, 2); v = a.normalized ? std::fmax(s / 32767.0f, -1.0f) : s; break; }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: { uint32_t s; std::memcpy(&s, p, 4); v = static_cast<float>(s); break; }
        default: return error = where + "unsupported component type", false;
      }
      // The output is packed whatever the input stride: component 1 of element 2 at width 3 lands
      // at 7.
      out[i * static_cast<size_t>(width) + static_cast<size_t>(c)] = v;
    }
  }
  return true;
}

// Fills out with one index per element. The values are not compared with a vertex count here;
// ConvertMesh does that afterwards.
bool ReadIndices(const tinygltf::Model& m, int index, std::vector<uint32_t>& out, std::string& error) {
  out.clear();
  if (index < 0 || index >= static_cast<int>(m.accessors.size()))
    return error = "accessor " + std::to_string(index) + " does not exist", false;
  const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(index)];
  if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
    // Read exactly: through floats, indices past 2^24 would round.
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size()))
      return error = "accessor " + std::to_string(index) + ": has no buffer view", false;
    const tinygltf::BufferView& view = m.bufferViews[static_cast<size_t>(a.bufferView)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(m.buffers.size())) return error = "no buffer", false;
    const auto& data = m.buffers[static_cast<size_t>(view.buffer)].data;
    const size_t stride = view.byteStride ? view.byteStride : 4;
    const size_t begin = view.byteOffset + a.byteOffset;
    if (view.byteOffset > data.size() || a.byteOffset > data.size() || a.count > data.size() || stride > data.size())
      return error = "accessor " + std::to_string(index) + ": reads past the end of its buffer", false;
    if (a.count > 0 && (begin + stride * (a.count - 1) + 4 > data.size() ||
                        begin + stride * (a.count - 1) + 4 > view.byteOffset + view.byteLength))
      return error = "accessor " + std::to_string(index) + ": reads past the end of its buffer", false;
    out.resize(a.count);
    for (size_t i = 0; i < a.count; ++i) std::memcpy(&out[i], data.data() + begin + stride * i, 4);
    return true;
  }
  // 8- and 16-bit indices survive the trip through float, since 65535 is far below 2^24.
  std::vector<float> f;
  if (!ReadAccessor(m, index, 1, f, error)) return false;
  out.reserve(f.size());
  for (float v : f) out.push_back(static_cast<uint32_t>(v));
  return true;
}

// The pointer borrows from the tinygltf model, so it is valid only while that model lives; null
// means no texture.
struct Image {
  const tinygltf::Image* image = nullptr;
  int texCoord = 0;
};

// Nearest-texel lookup with repeat wrapping. An image that is not 8-bit, has fewer than three
// components or holds too few bytes yields white, which leaves the product in ConvertMesh
// unchanged.
Color Sample(const tinygltf::Image& img, Vec2 uv) {
  if (img.width <= 0 || img.height <= 0 || img.component < 3 || img.bits != 8 ||
      img.image.size() < static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * static_cast<size_t>(img.component))
    return Color::White();
  // Subtracting the floor repeats the image: u = -0.25 becomes 0.75, which is column 3 of 4.
  const float u = uv.x - std::floor(uv.x), v = uv.y - std::floor(uv.y);
  // A tiny negative coordinate can round to exactly 1.0 above, which would give x == width, so the
  // index is clamped.
  const int x = std::min(img.width - 1, static_cast<int>(u * static_cast<float>(img.width)));
  const int y = std::min(img.height - 1, static_cast<int>(v * static_cast<float>(img.height)));
  const unsigned char* p = &img.image[(static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) *
                                      static_cast<size_t>(img.component)];
  // Alpha is not sRGB-encoded, so it skips ToLinear; three-component images count as opaque.
  return {ToLinear(p[0] / 255.0f), ToLinear(p[1] / 255.0f), ToLinear(p[2] / 255.0f), img.component == 4 ? p[3] / 255.0f : 1.0f};
}

// One glTF mesh (all of its triangle primitives) as MeshData in our frame.
bool ConvertMesh(const tinygltf::Model& m, const tinygltf::Mesh& mesh, MeshData& out, std::string& error) {
  out = MeshData{};
  for (size_t pi = 0; pi < mesh.primitives.size(); ++pi) {
    const tinygltf::Primitive& prim = mesh.primitives[pi];
    const std::string where = "mesh \"" + mesh.name + "\" primitive " + std::to_string(pi) + ": ";
    // An unset mode (-1) counts as triangles, the glTF default. Strips and fans are skipped too,
    // so a mesh may convert to nothing without an error; BuildMesh reports it if its whole result
    // is empty.
    if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) continue;  // lines and points are not drawn
    auto attr = [&](const char* key) {
      auto it = prim.attributes.find(key);
      return it == prim.attributes.end() ? -1 : it->second;
    };
    if (attr("POSITION") < 0) return error = where + "has no POSITION", false;
    std::vector<float> pos, nrm, uv, col;
    std::vector<uint32_t> idx;
    if (!ReadAccessor(m, attr("POSITION"), 3, pos, error)) return error = where + error, false;
    const size_t n = pos.size() / 3;
    if (attr("NORMAL") >= 0 && !ReadAccessor(m, attr("NORMAL"), 3, nrm, error)) return error = where + error, false;
    if (attr("TEXCOORD_0") >= 0 && !ReadAccessor(m, attr("TEXCOORD_0"), 2, uv, error)) return error = where + error, false;
    int colorWidth = 0;
    if (attr("COLOR_0") >= 0) {
      const auto& ca = m.accessors[static_cast<size_t>(attr("COLOR_0"))];
      // Colours without alpha are read as three floats, and the vertex then keeps the base
      // colour's alpha.
      colorWidth = ca.type == TINYGLTF_TYPE_VEC4 ? 4 : 3;
      if (!ReadAccessor(m, attr("COLOR_0"), colorWidth, col, error)) return error = where + error, false;
    }
    // An empty array stands for an absent attribute. The others must match the vertex count,
    // because the vertex loop indexes them unchecked.
    if ((!nrm.empty() && nrm.size() != n * 3) || (!uv.empty() && uv.size() != n * 2) ||
        (!col.empty() && col.size() != n * static_cast<size_t>(colorWidth)))
      return error = where + "attributes differ in vertex count", false;
    if (prim.indices >= 0) {
      if (!ReadIndices(m, prim.indices, idx, error)) return error = where + error, false;
    } else {
      // Without indices, consecutive vertices form the triangles: 0 1 2, then 3 4 5.
      for (uint32_t i = 0; i < n; ++i) idx.push_back(i);
    }
    if (idx.size() % 3) return error = where + "index count is not a multiple of three", false;
    // Checked before the offset is added, so a bad index cannot land on another primitive's
    // vertices.
    for (uint32_t i : idx)
      if (i >= n) return error = where + "index " + std::to_string(i) + " is not a vertex", false;

    Color base = Color::White();
    Image tex;
    if (prim.material >= 0) {
      if (prim.material >= static_cast<int>(m.materials.size())) return error = where + "material does not exist", false;
      const auto& pbr = m.materials[static_cast<size_t>(prim.material)].pbrMetallicRoughness;
      if (pbr.baseColorFactor.size() == 4)
        base = {static_cast<float>(pbr.baseColorFactor[0]), static_cast<float>(pbr.baseColorFactor[1]),
                static_cast<float>(pbr.baseColorFactor[2]), static_cast<float>(pbr.baseColorFactor[3])};
      // An unusable texture or image index just leaves the primitive untextured, whereas a bad
      // material index fails the load.
      const int t = pbr.baseColorTexture.index;
      if (t >= 0 && t < static_cast<int>(m.textures.size())) {
        const int src = m.textures[static_cast<size_t>(t)].source;
        if (src >= 0 && src < static_cast<int>(m.images.size())) tex.image = &m.images[static_cast<size_t>(src)];
      }
    }

    // Primitives share one vertex array, so their indices shift by the vertices already there:
    // with 24 before it, index 5 becomes 29.
    const uint32_t first = static_cast<uint32_t>(out.positions.size());
    for (size_t i = 0; i < n; ++i) {
      out.positions.push_back(Mirror(Vec3{pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]}));
      // Every vertex gets an entry in each array, with straight up for a missing normal, so
      // AppendTransformed can index them all by position.
      out.normals.push_back(nrm.empty() ? Vec3{0, 1, 0} : Mirror(Vec3{nrm[i * 3], nrm[i * 3 + 1], nrm[i * 3 + 2]}).Normalized());
      const Vec2 t = uv.empty() ? Vec2{} : Vec2{uv[i * 2], uv[i * 2 + 1]};
      out.uvs.push_back(t);
      // The factors multiply per channel: base 0.5, vertex colour 0.5 and a white texel give 0.25.
      Color c = base;
      if (!col.empty()) {
        const float* cv = &col[i * static_cast<size_t>(colorWidth)];
        c = {c.r * cv[0], c.g * cv[1], c.b * cv[2], colorWidth == 4 ? c.a * cv[3] : c.a};
      }
      if (tex.image && !uv.empty()) {
        const Color s = Sample(*tex.image, t);
        c = {c.r * s.r, c.g * s.g, c.b * s.b, c.a * s.a};
      }
      out.colors.push_back(c);
    }
    // Mirroring flips handedness as well, so glTF's counter-clockwise order is ours unchanged.
    for (uint32_t i : idx) out.indices.push_back(first + i);
  }
  out.version = 1;
  return true;
}

// The stored pose was already mirrored at load, so no mirroring happens here.
Mat4 NodeLocal(const GltfModel::Node& n) { return Mat4::TRS(n.position, n.rotation, n.scale); }

// Appends part to out, moved by m. Needs one normal, uv and colour per position in part, as
// ConvertMesh provides.
void AppendTransformed(MeshData& out, const MeshData& part, const Mat4& m) {
  const uint32_t base = static_cast<uint32_t>(out.positions.size());
  const Mat4 inv = m.Inverse();
  for (size_t i = 0; i < part.positions.size(); ++i) {
    out.positions.push_back(m.MultiplyPoint(part.positions[i]));
    // With scale (2, 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0), then about (0.447, 0.894, 0)
    // once normalized.
    const Vec3 n = part.normals[i];
    // Inverse-transpose keeps normals right under non-uniform scale.
    const Vec3 t{inv.m[0][0] * n.x + inv.m[0][1] * n.y + inv.m[0][2] * n.z,
                 inv.m[1][0] * n.x + inv.m[1][1] * n.y + inv.m[1][2] * n.z,
                 inv.m[2][0] * n.x + inv.m[2][1] * n.y + inv.m[2][2] * n.z};
    // A normal that comes out with zero length has no direction to normalize, so it becomes
    // straight up.
    out.normals.push_back(t.SqrLength() > 0 ? t.Normalized() : Vec3{0, 1, 0});
    out.uvs.push_back(part.uvs[i]);
    out.colors.push_back(part.colors[i]);
  }
  // The triple product of the transformed axes is negative when m mirrors, which would turn
  // triangles inside out, so their last two indices swap. Scale (-1, 1, 1) gives -1 and swaps;
  // (-1, -1, 1) gives +1 and does not.
  const bool mirrored = Dot(Cross(m.MultiplyVector({1, 0, 0}), m.MultiplyVector({0, 1, 0})), m.MultiplyVector({0, 0, 1})) < 0;
  for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
    out.indices.push_back(base + part.indices[i]);
    out.indices.push_back(base + part.indices[mirrored ? i + 2 : i + 1]);
    out.indices.push_back(base + part.indices[mirrored ? i + 1 : i + 2]);
  }
}

// The mutex guards both maps. A path sits in at most one of them, since BuildNamedMesh returns or
// reuses on a hit in either before it loads anything.
struct FileCache {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<GltfModel>> models;  // path -> model
  std::map<std::string, std::string> errors;                 // path -> why it failed
};

// Built on first use; the language makes that initialisation thread-safe, so the mutex exists
// before anyone locks it.
FileCache& TheFiles() {
  static FileCache c;
  return c;
}

}  // namespace

// "models/" and ".glb" take 11 characters, so a longer name has at least one character between
// them: "models/a.glb" has 12 and passes, "models/.glb" fails. The length test also keeps size() -
// 4 from wrapping.
bool GltfModel::IsModelName(const std::string& name) {
  std::string file, node;
  SplitName(name, file, node);
  return file.rfind("models/", 0) == 0 && file.size() > 11 && file.compare(file.size() - 4, 4, ".glb") == 0;
}

// Splits at the first '#', so later ones stay in the node name. Without one, substr takes the
// whole string and node is empty. The outputs must not alias name, which is read again after file
// is written.
void GltfModel::SplitName(const std::string& name, std::string& file, std::string& node) {
  const size_t hash = name.find('#');
  file = name.substr(0, hash);
  node = hash == std::string::npos ? std::string() : name.substr(hash + 1);
}

// Error texts start with path, both here and from LoadFromMemory; BuildNamedMesh relies on that
// when it cuts the path off.
bool GltfModel::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return error = path + ": cannot be opened", false;
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return LoadFromMemory(bytes, path, error);
}

// Replaces whatever the model held. Every failure leaves nodes_ and meshes_ empty, so a half-read
// model is never visible.
bool GltfModel::LoadFromMemory(const std::vector<unsigned char>& bytes, const std::string& where, std::string& error) {
  nodes_.clear();
  meshes_.clear();
  // The size test comes first so that memcmp has bytes to read; 20 bytes cover the 12-byte file
  // header and the first 8-byte chunk header.
  if (bytes.size() < 20 || std::memcmp(bytes.data(), "glTF", 4) != 0)
    return error = where + ": not a glTF binary (.glb) file", false;
  tinygltf::TinyGLTF loader;
  tinygltf::Model model;
  std::string err, warn;
  if (!loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(), static_cast<unsigned int>(bytes.size()), "")) {
    while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
    return error = where + ": " + (err.empty() ? "cannot be read" : err), false;
  }
  // Meshes come before nodes because the node loop checks its mesh numbers against meshes_.
  meshes_.resize(model.meshes.size());
  for (size_t i = 0; i < model.meshes.size(); ++i)
    if (!ConvertMesh(model, model.meshes[i], meshes_[i], error)) return error = where + ": " + error, nodes_.clear(), meshes_.clear(), false;
  nodes_.resize(model.nodes.size());
  for (size_t i = 0; i < model.nodes.size(); ++i) {
    const tinygltf::Node& src = model.nodes[i];
    Node& n = nodes_[i];
    n.name = src.name;
    // A mesh number out of range turns the node into an empty one instead of failing the load.
    n.mesh = src.mesh >= 0 && src.mesh < static_cast<int>(meshes_.size()) ? src.mesh : -1;
    if (src.matrix.size() == 16) {
      // Decompose a plain TRS matrix (no shear), mirrored into our frame.
      Vec3 cols[3];
      for (int c = 0; c < 3; ++c)
        cols[c] = {static_cast<float>(src.matrix[static_cast<size_t>(c * 4)]), static_cast<float>(src.matrix[static_cast<size_t>(c * 4 + 1)]),
                   static_cast<float>(src.matrix[static_cast<size_t>(c * 4 + 2)])};
      n.position = Mirror(Vec3{static_cast<float>(src.matrix[12]), static_cast<float>(src.matrix[13]), static_cast<float>(src.matrix[14])});
      // The matrix is column-major, so each column's length is that axis's scale: (0, 2, 0) gives
      // 2. Mirroring does not change lengths, so the unmirrored columns serve.
      n.scale = {cols[0].Length(), cols[1].Length(), cols[2].Length()};
      // A zero scale would divide by zero below, so such a node keeps its default rotation.
      if (n.scale.x > 0 && n.scale.y > 0 && n.scale.z > 0) {
        // Two axes fix a rotation, so only the Z (forward) and Y (up) columns are used.
        const Vec3 f = cols[2] / n.scale.z, u = cols[1] / n.scale.y;
        // The mirrored rotation's axes are the mirrored columns.
        n.rotation = Quat::LookRotation(Mirror(f), Mirror(u));
      }
    } else {
      // tinygltf leaves absent parts empty, and each of those keeps the Node default, such as
      // scale (1, 1, 1). Scale has no direction to flip, so it is copied unmirrored.
      if (src.translation.size() == 3)
        n.position = Mirror(Vec3{static_cast<float>(src.translation[0]), static_cast<float>(src.translation[1]), static_cast<float>(src.translation[2])});
      if (src.rotation.size() == 4)
        n.rotation = Mirror(Quat{static_cast<float>(src.rotation[0]), static_cast<float>(src.rotation[1]),
                                 static_cast<float>(src.rotation[2]), static_cast<float>(src.rotation[3])}).Normalized();
      if (src.scale.size() == 3)
        n.scale = {static_cast<float>(src.scale[0]), static_cast<float>(src.scale[1]), static_cast<float>(src.scale[2])};
    }
    // Child numbers are checked here because the passes below and AppendTree index nodes_ with
    // them directly.
    for (int c : src.children) {
      if (c < 0 || c >= static_cast<int>(model.nodes.size()) || c == static_cast<int>(i))
        return error = where + ": node \"" + src.name + "\" has a bad child " + std::to_string(c), nodes_.clear(), meshes_.clear(), false;
      n.children.push_back(c);
    }
  }
  // A child that already has a parent is refused, which also catches one listed twice under the
  // same node.
  for (size_t i = 0; i < nodes_.size(); ++i)
    for (int c : nodes_[i].children) {
      if (nodes_[static_cast<size_t>(c)].parent >= 0)
        return error = where + ": node " + std::to_string(c) + " has two parents", nodes_.clear(), meshes_.clear(), false;
      nodes_[static_cast<size_t>(c)].parent = static_cast<int>(i);
    }
  // A cycle leaves nodes with a parent but unreachable from any root.
  std::vector<int> stack;
  std::vector<bool> seen(nodes_.size(), false);
  for (size_t i = 0; i < nodes_.size(); ++i)
    if (nodes_[i].parent < 0) stack.push_back(static_cast<int>(i));
  // Walks down from the roots. With at most one parent per node, each is pushed at most once, so
  // the loop ends. If nodes 1 and 2 are each other's child, neither is a root and neither is seen.
  while (!stack.empty()) {
    const int k = stack.back();
    stack.pop_back();
    seen[static_cast<size_t>(k)] = true;
    for (int c : nodes_[static_cast<size_t>(k)].children) stack.push_back(c);
  }
  for (size_t i = 0; i < nodes_.size(); ++i)
    if (!seen[i]) return error = where + ": the node tree has a cycle", nodes_.clear(), meshes_.clear(), false;
  return true;
}

int GltfModel::FindNode(const std::string& name) const {
  for (size_t i = 0; i < nodes_.size(); ++i)
    if (nodes_[i].name == name) return static_cast<int>(i);
  return -1;
}

// Depth-first merge; toTarget takes this node's space to the result's space, and each child
// multiplies its local pose on the right. Needs a valid index and the cycle check done at load.
void GltfModel::AppendTree(int node, const Mat4& toTarget, MeshData& out) const {
  const Node& n = nodes_[static_cast<size_t>(node)];
  if (n.mesh >= 0) AppendTransformed(out, meshes_[static_cast<size_t>(n.mesh)], toTarget);
  for (int c : n.children) AppendTree(c, toTarget * NodeLocal(nodes_[static_cast<size_t>(c)]), out);
}

// A chosen node starts from identity, so its own pose and its ancestors' are left out, while
// whole-model roots apply theirs. For a root at y = 1 with a child at y = 2, the child's origin
// lands at 2 when the root is chosen and at 3 for the whole model.
bool GltfModel::BuildMesh(int node, MeshData& out, std::string& error) const {
  out = MeshData{};
  if (node >= static_cast<int>(nodes_.size())) return error = "no node " + std::to_string(node), false;
  if (node >= 0) {
    AppendTree(node, Mat4::Identity(), out);
  } else {
    for (size_t i = 0; i < nodes_.size(); ++i)
      if (nodes_[i].parent < 0) AppendTree(static_cast<int>(i), NodeLocal(nodes_[i]), out);
  }
  if (out.indices.empty()) return error = "has no triangles", false;
  out.version = 1;
  return true;
}

// A build under way in another thread keeps its model through its own shared_ptr. Clearing errors
// as well lets a failed file be tried again.
void GltfModel::ForgetFiles() {
  FileCache& cache = TheFiles();
  std::lock_guard<std::mutex> lock(cache.mutex);
  cache.models.clear();
  cache.errors.clear();
}

// Remembered failures count too.
size_t GltfModel::FilesHeld() {
  FileCache& cache = TheFiles();
  std::lock_guard<std::mutex> lock(cache.mutex);
  return cache.models.size() + cache.errors.size();
}

// Failures before BuildMesh leave out untouched; BuildMesh itself resets it first.
bool GltfModel::BuildNamedMesh(const std::string& name, const std::string& assetsRoot, MeshData& out, std::string& error) {
  std::string file, nodeName;
  SplitName(name, file, nodeName);
  const std::string path = assetsRoot + "/" + file;
  std::shared_ptr<GltfModel> model;
  {
    // The lock is held through the load, so threads wanting the same file read it once, though
    // requests for other files wait as well. Building happens after release, on a model that is no
    // longer changed.
    FileCache& cache = TheFiles();
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (auto e = cache.errors.find(path); e != cache.errors.end()) return error = e->second, false;
    if (auto it = cache.models.find(path); it != cache.models.end()) {
      model = it->second;
    } else {
      auto loaded = std::make_shared<GltfModel>();
      std::string e;
      if (!loaded->Load(path, e)) {
        // Swaps the full path for the name under the assets root, so "root/models/a.glb: cannot be
        // opened" is kept as "models/a.glb: cannot be opened". The min keeps substr in range for a
        // shorter message.
        cache.errors[path] = file + e.substr(std::min(e.size(), path.size()));
        return error = cache.errors[path], false;
      }
      model = cache.models[path] = loaded;
    }
  }
  // -1 asks BuildMesh for the whole model, and FindNode returns the same value for a missing name.
  // Without the check below, a misspelt node would silently build everything.
  int node = -1;
  if (!nodeName.empty()) {
    node = model->FindNode(nodeName);
    if (node < 0) return error = file + ": no node named \"" + nodeName + "\"", false;
  }
  if (!model->BuildMesh(node, out, error)) return error = name + ": " + error, false;
  return true;
}

}  // namespace Platform
