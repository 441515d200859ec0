#include "platform/render/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/core/log.h"

namespace Platform {

namespace {

constexpr int kMaxLights = 8;

const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform mat4 uLightSpace;
uniform vec2 uTiling;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vLightPos;
out vec4 vColor;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vColor = aColor;
  vWorld = w.xyz;
  vNormal = uNormalMat * aNormal;
  vUv = aUv * uTiling;
  vLightPos = uLightSpace * w;
  gl_Position = uViewProj * w;
}
)";

const char* kMeshFs = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vLightPos;
in vec4 vColor;
out vec4 oColor;
uniform sampler2D uTex;
uniform sampler2DShadow uShadowMap;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uSpecular;
uniform float uShininess;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform int uLightCount;
uniform vec4 uLightPos[8];    // xyz position, w type (0 directional, 1 point, 2 spot)
uniform vec4 uLightDir[8];    // xyz direction it shines, w range
uniform vec4 uLightColor[8];  // rgb premultiplied
uniform vec4 uLightCone[8];   // x cos outer, y cos inner, z casts the shadow
uniform int uShadowsOn;
uniform float uShadowTexel;
uniform vec4 uFogColor;
uniform vec4 uFog;            // x start, y end, z density, w on
float ShadowAt(float ndl) {
  vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
  if (p.z >= 1.0 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0) return 1.0;
  float bias = max(0.004 * (1.0 - ndl), 0.0008);
  // Four bilinear-filtered taps: a 4x4 texel soft edge for the price of four lookups.
  float s = 0.0;
  s += texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * uShadowTexel, p.z - bias));
  s += texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * uShadowTexel, p.z - bias));
  s += texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * uShadowTexel, p.z - bias));
  s += texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * uShadowTexel, p.z - bias));
  return s * 0.25;
}
void main() {
  vec4 tex = texture(uTex, vUv);
  vec3 albedo = uColor.rgb * tex.rgb * vColor.rgb;
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 v = normalize(uCameraPos - vWorld);
  vec3 lit = uAmbient * albedo;
  for (int i = 0; i < uLightCount; ++i) {
    vec3 l;
    float att = 1.0;
    int type = int(uLightPos[i].w + 0.5);
    if (type == 0) {
      l = -uLightDir[i].xyz;
    } else {
      vec3 d = uLightPos[i].xyz - vWorld;
      float dist = length(d);
      l = d / max(dist, 1e-4);
      float x = clamp(dist / uLightDir[i].w, 0.0, 1.0);
      float window = 1.0 - x * x;
      att = window * window / (1.0 + 4.0 * x * x);
      if (type == 2) att *= smoothstep(uLightCone[i].x, uLightCone[i].y, dot(-l, uLightDir[i].xyz));
    }
    float ndl = max(dot(n, l), 0.0);
    if (ndl <= 0.0 || att <= 0.0) continue;
    float sh = (uShadowsOn == 1 && uLightCone[i].z > 0.5) ? ShadowAt(ndl) : 1.0;
    vec3 h = normalize(l + v);
    float highlight = pow(max(dot(n, h), 0.0), uShininess) * uSpecular;
    lit += (albedo + vec3(highlight)) * ndl * uLightColor[i].rgb * att * sh;
  }
  lit += uEmission;
  if (uFog.w > 0.5) {
    float dist = length(uCameraPos - vWorld);
    float f = uFog.z > 0.0 ? 1.0 - exp(-(uFog.z * dist) * (uFog.z * dist))
                           : clamp((dist - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    lit = mix(lit, uFogColor.rgb, f);
  }
  oColor = vec4(lit, uColor.a * tex.a * vColor.a);
}
)";

const char* kDepthVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uMvp;
void main() { gl_Position = uMvp * vec4(aPos, 1.0); }
)";
const char* kDepthFs = R"(#version 330 core
void main() {}
)";

const char* kColorVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vUv;
void main() { vColor = aColor; vUv = aUv; gl_Position = uViewProj * vec4(aPos, 1.0); }
)";
// Lines use uv (0,0); billboards fade out towards the rim of their quad.
const char* kColorFs = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
out vec4 oColor;
uniform int uRound;
void main() {
  float a = 1.0;
  if (uRound == 1) { float r = length(vUv * 2.0 - 1.0); a = clamp(1.0 - r, 0.0, 1.0); a *= a; }
  oColor = vec4(vColor.rgb, vColor.a * a);
}
)";

const char* kFullscreenVs = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";
const char* kCompositeFs = R"(#version 330 core
in vec2 vUv;
out vec4 oColor;
uniform sampler2D uScene;
uniform int uPost;
uniform float uVignette, uGrain, uExposure, uContrast, uSaturation, uTime;
uniform vec3 uTint;
uniform vec2 uResolution;
float Hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }
void main() {
  vec3 c = texture(uScene, vUv).rgb;
  if (uPost == 1) {
    c *= uExposure * uTint;
    float l = dot(c, vec3(0.2126, 0.7152, 0.0722));
    c = mix(vec3(l), c, uSaturation);
  }
  c = pow(max(c, vec3(0.0)), vec3(1.0 / 2.2));
  if (uPost == 1) {
    c = (c - 0.5) * uContrast + 0.5;
    vec2 d = (vUv - 0.5) * vec2(uResolution.x / uResolution.y, 1.0);
    c *= 1.0 - uVignette * smoothstep(0.25, 0.95, length(d));
    c += (Hash(floor(gl_FragCoord.xy) + fract(uTime) * 97.0) - 0.5) * uGrain;
  }
  oColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";
const char* kBlitFs = R"(#version 330 core
in vec2 vUv;
out vec4 oColor;
uniform sampler2D uScene;
void main() { oColor = texture(uScene, vUv); }
)";

const char* kUiVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() { vUv = aUv; vColor = aColor; gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0); }
)";
const char* kUiFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
uniform sampler2D uTex;
void main() { oColor = texture(uTex, vUv) * vColor; }
)";

GLuint Compile(GLenum type, const char* src, std::string& error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("shader: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint Link(const char* vs, const char* fs, std::string& error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("program: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  uint32_t version = 0;
  Vec3 center;  // bounding sphere in mesh space
  float radius = 0;
};

// The six planes of a view-projection's frustum, pointing inwards (xyz normal, w offset).
struct Frustum {
  Vec4 planes[6];
  explicit Frustum(const Mat4& m) {
    auto row = [&m](int i) { return Vec4(m.m[0][i], m.m[1][i], m.m[2][i], m.m[3][i]); };
    const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    const Vec4 raw[6] = {{r3.x + r0.x, r3.y + r0.y, r3.z + r0.z, r3.w + r0.w}, {r3.x - r0.x, r3.y - r0.y, r3.z - r0.z, r3.w - r0.w},
                         {r3.x + r1.x, r3.y + r1.y, r3.z + r1.z, r3.w + r1.w}, {r3.x - r1.x, r3.y - r1.y, r3.z - r1.z, r3.w - r1.w},
                         {r3.x + r2.x, r3.y + r2.y, r3.z + r2.z, r3.w + r2.w}, {r3.x - r2.x, r3.y - r2.y, r3.z - r2.z, r3.w - r2.w}};
    for (int i = 0; i < 6; ++i) {
      const float len = std::sqrt(raw[i].x * raw[i].x + raw[i].y * raw[i].y + raw[i].z * raw[i].z);
      planes[i] = len > 0 ? Vec4(raw[i].x / len, raw[i].y / len, raw[i].z / len, raw[i].w / len) : raw[i];
    }
  }
  bool SphereVisible(Vec3 c, float r) const {
    for (const Vec4& p : planes)
      if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -r) return false;
    return true;
  }
};

// The draw's bounding sphere in world space.
void WorldSphere(const DrawItem& d, const GpuMesh& g, Vec3& center, float& radius) {
  center = d.model.MultiplyPoint(g.center);
  const float sx = Vec3(d.model.m[0][0], d.model.m[0][1], d.model.m[0][2]).Length();
  const float sy = Vec3(d.model.m[1][0], d.model.m[1][1], d.model.m[1][2]).Length();
  const float sz = Vec3(d.model.m[2][0], d.model.m[2][1], d.model.m[2][2]).Length();
  radius = g.radius * std::max(sx, std::max(sy, sz));
}

struct GpuTexture {
  GLuint id = 0;
  uint32_t version = 0;
};

struct ColorVertex {
  float x, y, z;
  float r, g, b, a;
  float u, v;
};

// A render target: colour texture (or multisampled renderbuffer) and depth.
struct Target {
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0, samples = 0;
  bool colorIsTexture = true;

  void Release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (colorIsTexture && color) glDeleteTextures(1, &color);
    if (!colorIsTexture && color) glDeleteRenderbuffers(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    *this = Target{};
  }
  bool Ensure(int w, int h, int s, bool withDepth, GLenum format = GL_R11F_G11F_B10F) {
    if (fbo && w == width && h == height && s == samples) return true;
    Release();
    width = w;
    height = h;
    samples = s;
    colorIsTexture = s == 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    if (colorIsTexture) {
      glGenTextures(1, &color);
      glBindTexture(GL_TEXTURE_2D, color);
      glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), w, h, 0, GL_RGBA, GL_FLOAT, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    } else {
      glGenRenderbuffers(1, &color);
      glBindRenderbuffer(GL_RENDERBUFFER, color);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, format, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    }
    if (withDepth) {
      glGenRenderbuffers(1, &depth);
      glBindRenderbuffer(GL_RENDERBUFFER, depth);
      if (s) glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH_COMPONENT24, w, h);
      else glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
};

void SetMat4(GLint loc, const Mat4& m) { glUniformMatrix4fv(loc, 1, GL_FALSE, m.Data()); }

}  // namespace

struct GlRenderer::Impl {
  GLuint meshProgram = 0, depthProgram = 0, colorProgram = 0, compositeProgram = 0, blitProgram = 0, uiProgram = 0;
  GLuint emptyVao = 0;
  GLuint colorVao = 0, colorVbo = 0;
  GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
  GLuint whiteTexture = 0;
  GLuint shadowFbo = 0, shadowTexture = 0;
  int shadowSize = 0;
  Target scene, resolve, output;
  std::unordered_map<const MeshData*, GpuMesh> meshes;
  std::unordered_map<const Bitmap*, GpuTexture> textures;
  std::unordered_map<std::string, GpuTexture> uiTextures;
  std::vector<ColorVertex> colorVerts;
  std::vector<std::pair<float, const DrawItem*>> opaque, transparent;
  // Uniform locations of the mesh program.
  struct {
    GLint model, normalMat, viewProj, lightSpace, tiling, tex, shadowMap, color, emission, specular, shininess,
        ambient, cameraPos, lightCount, lightPos, lightDir, lightColor, lightCone, shadowsOn, shadowTexel, fogColor,
        fog;
  } u{};
  GLint depthMvp = -1;
  GLint colorViewProj = -1, colorRound = -1;
  struct {
    GLint scene, post, vignette, grain, exposure, contrast, saturation, time, tint, resolution;
  } c{};
  GLint uiScreen = -1, uiTex = -1;
  Mat4 lightSpace;
  uint64_t shadowKey = 0;
  bool shadowsOn = false;

  ~Impl() {
    for (auto& [k, m] : meshes) {
      glDeleteVertexArrays(1, &m.vao);
      glDeleteBuffers(1, &m.vbo);
      glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [k, t] : textures) glDeleteTextures(1, &t.id);
    for (auto& [k, t] : uiTextures) glDeleteTextures(1, &t.id);
    scene.Release();
    resolve.Release();
    output.Release();
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowTexture) glDeleteTextures(1, &shadowTexture);
    GLuint progs[] = {meshProgram, depthProgram, colorProgram, compositeProgram, blitProgram, uiProgram};
    for (GLuint p : progs)
      if (p) glDeleteProgram(p);
    GLuint vaos[] = {emptyVao, colorVao, uiVao};
    glDeleteVertexArrays(3, vaos);
    GLuint bufs[] = {colorVbo, uiVbo, uiIbo};
    glDeleteBuffers(3, bufs);
    if (whiteTexture) glDeleteTextures(1, &whiteTexture);
  }

  GpuMesh& Mesh(const MeshData* m) {
    GpuMesh& g = meshes[m];
    if (g.vao && g.version == m->version) return g;
    if (!g.vao) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ibo);
    }
    const size_t n = m->positions.size();
    std::vector<float> data(n * 12);
    for (size_t i = 0; i < n; ++i) {
      const Vec3 p = m->positions[i];
      const Vec3 nn = i < m->normals.size() ? m->normals[i] : Vec3{0, 1, 0};
      const Vec2 uv = i < m->uvs.size() ? m->uvs[i] : Vec2{};
      const Color c = i < m->colors.size() ? m->colors[i] : Color::White();
      float* d = &data[i * 12];
      d[0] = p.x; d[1] = p.y; d[2] = p.z;
      d[3] = nn.x; d[4] = nn.y; d[5] = nn.z;
      d[6] = uv.x; d[7] = uv.y;
      d[8] = c.r; d[9] = c.g; d[10] = c.b; d[11] = c.a;
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m->indices.size() * sizeof(uint32_t)),
                 m->indices.data(), GL_STATIC_DRAW);
    for (GLuint a = 0; a < 4; ++a) glEnableVertexAttribArray(a);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 48, reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 48, reinterpret_cast<void*>(12));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 48, reinterpret_cast<void*>(24));
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, 48, reinterpret_cast<void*>(32));
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(m->indices.size());
    g.version = m->version;
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (const Vec3& p : m->positions)
      for (int i = 0; i < 3; ++i) {
        lo[i] = std::min(lo[i], p[i]);
        hi[i] = std::max(hi[i], p[i]);
      }
    g.center = n ? (lo + hi) * 0.5f : Vec3{};
    g.radius = 0;
    for (const Vec3& p : m->positions) g.radius = std::max(g.radius, Distance(p, g.center));
    return g;
  }

  static void Upload(GpuTexture& t, const Bitmap& b, bool srgb, bool mipmaps) {
    if (!t.id) glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, b.width, b.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 b.rgba.data());
    if (mipmaps) {
      glGenerateMipmap(GL_TEXTURE_2D);
      // Bilinear within the nearest mip level: a third cheaper than trilinear on software GL.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    } else {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    t.version = b.version;
  }

  GLuint Texture(const Bitmap* b) {
    if (!b || b->width <= 0 || b->rgba.size() < static_cast<size_t>(b->width) * b->height * 4) return whiteTexture;
    GpuTexture& t = textures[b];
    if (!t.id || t.version != b->version) Upload(t, *b, true, true);
    return t.id;
  }

  GLuint UiTexture(const std::string& name, const UiTextureSource* source) {
    if (name.empty() || !source) return whiteTexture;
    const Bitmap* b = source->FindUiTexture(name);
    if (!b || b->width <= 0 || b->rgba.size() < static_cast<size_t>(b->width) * b->height * 4) return whiteTexture;
    auto it = uiTextures.find(name);
    if (it == uiTextures.end()) it = uiTextures.emplace(name, GpuTexture{}).first;
    if (!it->second.id || it->second.version != b->version) Upload(it->second, *b, false, false);
    return it->second.id;
  }

  void EnsureShadowMap(int size) {
    if (shadowFbo && size == shadowSize) return;
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowTexture) glDeleteTextures(1, &shadowTexture);
    shadowSize = size;
    glGenTextures(1, &shadowTexture);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
  }

  void ShadowPass(const FrameInput& f, const CameraItem* mainCam, RenderStats& stats) {
    shadowsOn = false;
    if (!f.quality.shadows || f.quality.shadowMapSize <= 0 || !mainCam) return;
    const LightItem* caster = nullptr;
    for (const auto& l : f.lights)
      if (l.shadows && l.type != LightType::Point) {
        caster = &l;
        break;
      }
    if (!caster) return;
    if (caster->type == LightType::Directional) {
      // A box around what the main camera sees nearby; shadows farther away fade into fog.
      const float extent = 12.0f;
      const Vec3 center = mainCam->position + mainCam->forward * (extent * 0.6f);
      const Quat rot = Quat::LookRotation(caster->direction, std::fabs(caster->direction.y) > 0.99f ? Vec3::Forward() : Vec3::Up());
      Mat4 view = Mat4::TRS(center - caster->direction * (extent * 3), rot, Vec3::One()).Inverse();
      // Snap to whole shadow-map texels so edges do not crawl as the camera moves.
      const float texel = 2 * extent / static_cast<float>(f.quality.shadowMapSize);
      view.m[3][0] = std::floor(view.m[3][0] / texel) * texel;
      view.m[3][1] = std::floor(view.m[3][1] / texel) * texel;
      lightSpace = Mat4::Orthographic(-extent, extent, -extent, extent, 0.1f, extent * 6) * view;
    } else {
      const Quat rot = Quat::LookRotation(caster->direction, std::fabs(caster->direction.y) > 0.99f ? Vec3::Forward() : Vec3::Up());
      const Mat4 view = Mat4::TRS(caster->position, rot, Vec3::One()).Inverse();
      const float fov = std::acos(std::clamp(caster->cosOuter, -1.0f, 1.0f)) * 2 * kRad2Deg + 2;
      lightSpace = Mat4::Perspective(std::min(fov, 170.0f), 1.0f, 0.05f, caster->range) * view;
    }
    // A still house needs its shadow map drawn once: redraw only when the light's view or a
    // caster has changed since the last frame.
    uint64_t key = 1469598103934665603ull;
    auto mix = [&key](const float* v, int n) {
      for (int i = 0; i < n; ++i) {
        uint32_t bits;
        std::memcpy(&bits, &v[i], 4);
        key = (key ^ bits) * 1099511628211ull;
      }
    };
    mix(lightSpace.Data(), 16);
    for (const auto& d : f.draws) {
      if (!d.castShadows || d.color.a < 0.99f) continue;
      mix(d.model.Data(), 16);
      const float meshTag[2] = {static_cast<float>(reinterpret_cast<uintptr_t>(d.mesh) & 0xffffff),
                                static_cast<float>(d.mesh->version)};
      mix(meshTag, 2);
    }
    const int size = f.quality.shadowMapSize;
    if (shadowFbo && size == shadowSize && key == shadowKey) {
      shadowsOn = true;
      return;
    }
    shadowKey = key;
    EnsureShadowMap(size);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(depthProgram);
    const Frustum lightFrustum(lightSpace);
    for (const auto& d : f.draws) {
      if (!d.castShadows || d.color.a < 0.99f) continue;
      GpuMesh& g = Mesh(d.mesh);
      Vec3 c;
      float r;
      WorldSphere(d, g, c, r);
      if (!lightFrustum.SphereVisible(c, r)) continue;
      SetMat4(depthMvp, lightSpace * d.model);
      glBindVertexArray(g.vao);
      glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
      ++stats.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    shadowsOn = true;
  }

  void SetLights(const FrameInput& f) {
    float pos[kMaxLights * 4], dir[kMaxLights * 4], col[kMaxLights * 4], cone[kMaxLights * 4];
    int n = 0;
    bool shadowAssigned = false;
    for (const auto& l : f.lights) {
      if (n == kMaxLights) break;
      const float type = l.type == LightType::Directional ? 0.0f : l.type == LightType::Point ? 1.0f : 2.0f;
      pos[n * 4 + 0] = l.position.x; pos[n * 4 + 1] = l.position.y; pos[n * 4 + 2] = l.position.z; pos[n * 4 + 3] = type;
      dir[n * 4 + 0] = l.direction.x; dir[n * 4 + 1] = l.direction.y; dir[n * 4 + 2] = l.direction.z;
      dir[n * 4 + 3] = std::max(l.range, 0.001f);
      col[n * 4 + 0] = l.color.r; col[n * 4 + 1] = l.color.g; col[n * 4 + 2] = l.color.b; col[n * 4 + 3] = 1;
      const bool casts = shadowsOn && !shadowAssigned && l.shadows && l.type != LightType::Point;
      shadowAssigned = shadowAssigned || casts;
      cone[n * 4 + 0] = l.cosOuter; cone[n * 4 + 1] = std::max(l.cosInner, l.cosOuter + 1e-4f);
      cone[n * 4 + 2] = casts ? 1.0f : 0.0f; cone[n * 4 + 3] = 0;
      ++n;
    }
    glUniform1i(u.lightCount, n);
    if (n) {
      glUniform4fv(u.lightPos, n, pos);
      glUniform4fv(u.lightDir, n, dir);
      glUniform4fv(u.lightColor, n, col);
      glUniform4fv(u.lightCone, n, cone);
    }
  }

  void DrawMesh(const DrawItem& d, RenderStats& stats) {
    GpuMesh& g = Mesh(d.mesh);
    SetMat4(u.model, d.model);
    // Normal matrix: inverse transpose of the model's upper 3x3.
    const Mat4 inv = d.model.Inverse();
    float nm[9];
    for (int col = 0; col < 3; ++col)
      for (int row = 0; row < 3; ++row) nm[col * 3 + row] = inv.m[row][col];
    glUniformMatrix3fv(u.normalMat, 1, GL_FALSE, nm);
    glUniform2f(u.tiling, d.tiling.x, d.tiling.y);
    glUniform4f(u.color, d.color.r, d.color.g, d.color.b, d.color.a);
    glUniform3f(u.emission, d.emission.r, d.emission.g, d.emission.b);
    glUniform1f(u.specular, d.specular);
    glUniform1f(u.shininess, 4.0f + d.smoothness * d.smoothness * 252.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, Texture(d.texture));
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += g.indexCount / 3;
  }

  void DrawColorVerts(const Mat4& viewProj, GLenum mode, bool round) {
    if (colorVerts.empty()) return;
    glUseProgram(colorProgram);
    SetMat4(colorViewProj, viewProj);
    glUniform1i(colorRound, round ? 1 : 0);
    glBindVertexArray(colorVao);
    glBindBuffer(GL_ARRAY_BUFFER, colorVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(colorVerts.size() * sizeof(ColorVertex)), colorVerts.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(mode, 0, static_cast<GLsizei>(colorVerts.size()));
  }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

void GlRenderer::Finish() { glFinish(); }

std::string GlRenderer::Description() const {
  const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return std::string(r ? r : "?") + " / " + (v ? v : "?");
}

bool GlRenderer::Initialize(std::string& error) {
  if (epoxy_gl_version() < 33) {
    error = "OpenGL 3.3 is needed, the context offers " + std::to_string(epoxy_gl_version() / 10) + "." +
            std::to_string(epoxy_gl_version() % 10);
    return false;
  }
  Impl& m = *impl_;
  if (!(m.meshProgram = Link(kMeshVs, kMeshFs, error))) return false;
  if (!(m.depthProgram = Link(kDepthVs, kDepthFs, error))) return false;
  if (!(m.colorProgram = Link(kColorVs, kColorFs, error))) return false;
  if (!(m.compositeProgram = Link(kFullscreenVs, kCompositeFs, error))) return false;
  if (!(m.blitProgram = Link(kFullscreenVs, kBlitFs, error))) return false;
  if (!(m.uiProgram = Link(kUiVs, kUiFs, error))) return false;
  auto& u = m.u;
  const GLuint p = m.meshProgram;
  u.model = glGetUniformLocation(p, "uModel");
  u.normalMat = glGetUniformLocation(p, "uNormalMat");
  u.viewProj = glGetUniformLocation(p, "uViewProj");
  u.lightSpace = glGetUniformLocation(p, "uLightSpace");
  u.tiling = glGetUniformLocation(p, "uTiling");
  u.tex = glGetUniformLocation(p, "uTex");
  u.shadowMap = glGetUniformLocation(p, "uShadowMap");
  u.color = glGetUniformLocation(p, "uColor");
  u.emission = glGetUniformLocation(p, "uEmission");
  u.specular = glGetUniformLocation(p, "uSpecular");
  u.shininess = glGetUniformLocation(p, "uShininess");
  u.ambient = glGetUniformLocation(p, "uAmbient");
  u.cameraPos = glGetUniformLocation(p, "uCameraPos");
  u.lightCount = glGetUniformLocation(p, "uLightCount");
  u.lightPos = glGetUniformLocation(p, "uLightPos");
  u.lightDir = glGetUniformLocation(p, "uLightDir");
  u.lightColor = glGetUniformLocation(p, "uLightColor");
  u.lightCone = glGetUniformLocation(p, "uLightCone");
  u.shadowsOn = glGetUniformLocation(p, "uShadowsOn");
  u.shadowTexel = glGetUniformLocation(p, "uShadowTexel");
  u.fogColor = glGetUniformLocation(p, "uFogColor");
  u.fog = glGetUniformLocation(p, "uFog");
  m.depthMvp = glGetUniformLocation(m.depthProgram, "uMvp");
  m.colorViewProj = glGetUniformLocation(m.colorProgram, "uViewProj");
  m.colorRound = glGetUniformLocation(m.colorProgram, "uRound");
  auto& c = m.c;
  const GLuint cp = m.compositeProgram;
  c.scene = glGetUniformLocation(cp, "uScene");
  c.post = glGetUniformLocation(cp, "uPost");
  c.vignette = glGetUniformLocation(cp, "uVignette");
  c.grain = glGetUniformLocation(cp, "uGrain");
  c.exposure = glGetUniformLocation(cp, "uExposure");
  c.contrast = glGetUniformLocation(cp, "uContrast");
  c.saturation = glGetUniformLocation(cp, "uSaturation");
  c.time = glGetUniformLocation(cp, "uTime");
  c.tint = glGetUniformLocation(cp, "uTint");
  c.resolution = glGetUniformLocation(cp, "uResolution");
  m.uiScreen = glGetUniformLocation(m.uiProgram, "uScreen");
  m.uiTex = glGetUniformLocation(m.uiProgram, "uTex");

  glGenVertexArrays(1, &m.emptyVao);
  glGenVertexArrays(1, &m.colorVao);
  glGenBuffers(1, &m.colorVbo);
  glBindVertexArray(m.colorVao);
  glBindBuffer(GL_ARRAY_BUFFER, m.colorVbo);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ColorVertex), reinterpret_cast<void*>(0));
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ColorVertex), reinterpret_cast<void*>(12));
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(ColorVertex), reinterpret_cast<void*>(28));
  glGenVertexArrays(1, &m.uiVao);
  glGenBuffers(1, &m.uiVbo);
  glGenBuffers(1, &m.uiIbo);
  glBindVertexArray(m.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, m.uiVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.uiIbo);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, position)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, color)));
  glBindVertexArray(0);

  glGenTextures(1, &m.whiteTexture);
  glBindTexture(GL_TEXTURE_2D, m.whiteTexture);
  const uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  if (glGetError() != GL_NO_ERROR) {
    error = "OpenGL error while setting up the renderer";
    return false;
  }
  return true;
}

void GlRenderer::Draw(const FrameInput& f) {
  Impl& m = *impl_;
  stats_ = RenderStats{};
  const int w = std::max(f.width, 1), h = std::max(f.height, 1);
  const float scale = std::clamp(f.quality.renderScale, 0.1f, 1.0f);
  const int sw = std::max(1, static_cast<int>(std::lround(w * scale)));
  const int sh = std::max(1, static_cast<int>(std::lround(h * scale)));
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  const int samples = std::min(f.quality.antiAliasing, static_cast<int>(maxSamples));
  stats_.sceneWidth = sw;
  stats_.sceneHeight = sh;
  stats_.samples = samples > 1 ? samples : 0;

  const CameraItem* mainCam = nullptr;
  for (const auto& c : f.cameras)
    if (c.main) mainCam = &c;
  if (!mainCam && !f.cameras.empty()) mainCam = &f.cameras.front();

  m.ShadowPass(f, mainCam, stats_);
  stats_.shadows = m.shadowsOn;

  m.scene.Ensure(sw, sh, stats_.samples, true);
  if (stats_.samples) m.resolve.Ensure(sw, sh, 0, false);
  m.output.Ensure(w, h, 0, false, GL_RGBA8);

  glBindFramebuffer(GL_FRAMEBUFFER, m.scene.fbo);
  glViewport(0, 0, sw, sh);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  const Color sky = f.settings.skyColor;
  glClearColor(sky.r, sky.g, sky.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  const RenderSettings& s = f.settings;
  for (const auto& cam : f.cameras) {
    if (cam.clearDepthOnly) {
      glClear(GL_DEPTH_BUFFER_BIT);
    } else {
      const Color cc = cam.clearColor.a > 0 ? cam.clearColor : sky;
      glClearColor(cc.r, cc.g, cc.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    const Mat4 viewProj = cam.projection * cam.view;
    glUseProgram(m.meshProgram);
    auto& u = m.u;
    SetMat4(u.viewProj, viewProj);
    SetMat4(u.lightSpace, m.lightSpace);
    glUniform1i(u.tex, 0);
    glUniform1i(u.shadowMap, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m.shadowsOn ? m.shadowTexture : 0);
    glUniform1i(u.shadowsOn, m.shadowsOn ? 1 : 0);
    glUniform1f(u.shadowTexel, m.shadowSize > 0 ? 1.0f / m.shadowSize : 0.0f);
    glUniform3f(u.ambient, s.ambient.r, s.ambient.g, s.ambient.b);
    glUniform3f(u.cameraPos, cam.position.x, cam.position.y, cam.position.z);
    glUniform4f(u.fogColor, s.fogColor.r, s.fogColor.g, s.fogColor.b, 1);
    glUniform4f(u.fog, s.fogStart, s.fogEnd, s.fogDensity, s.fog ? 1.0f : 0.0f);
    m.SetLights(f);
    glDisable(GL_BLEND);
    m.transparent.clear();
    m.opaque.clear();
    const Frustum frustum(viewProj);
    for (const auto& d : f.draws) {
      if (!cam.cullingMask.Contains(d.layer)) continue;
      Vec3 p;
      float radius;
      WorldSphere(d, m.Mesh(d.mesh), p, radius);
      if (!frustum.SphereVisible(p, radius)) continue;
      const float key = Dot(p - cam.position, cam.forward);
      (d.color.a < 0.99f ? m.transparent : m.opaque).push_back({key, &d});
    }
    // Near first, so the depth test rejects hidden pixels before they are shaded; the
    // see-through ones far first, so they blend over each other properly.
    std::sort(m.opaque.begin(), m.opaque.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::sort(m.transparent.begin(), m.transparent.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [key, d] : m.opaque) m.DrawMesh(*d, stats_);
    if (!m.transparent.empty()) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      for (const auto& [key, d] : m.transparent) m.DrawMesh(*d, stats_);
      glDepthMask(GL_TRUE);
      glDisable(GL_BLEND);
    }
    if (cam.main && !f.billboards.empty()) {
      m.colorVerts.clear();
      for (const auto& b : f.billboards) {
        const Vec3 r = cam.right * (b.size * 0.5f), up = cam.up * (b.size * 0.5f);
        const Vec3 corners[4] = {b.position - r - up, b.position + r - up, b.position + r + up, b.position - r + up};
        const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int i : order)
          m.colorVerts.push_back({corners[i].x, corners[i].y, corners[i].z, b.color.r, b.color.g, b.color.b, b.color.a,
                                  uvs[i][0], uvs[i][1]});
      }
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      glDisable(GL_CULL_FACE);
      m.DrawColorVerts(viewProj, GL_TRIANGLES, true);
      ++stats_.drawCalls;
      glEnable(GL_CULL_FACE);
      glDepthMask(GL_TRUE);
      glDisable(GL_BLEND);
    }
  }

  // Guides show through walls: they are for finding things.
  if (f.guides && !f.guides->empty() && mainCam) {
    m.colorVerts.clear();
    for (const auto& l : *f.guides) {
      m.colorVerts.push_back({l.a.x, l.a.y, l.a.z, l.color.r, l.color.g, l.color.b, l.color.a, 0, 0});
      m.colorVerts.push_back({l.b.x, l.b.y, l.b.z, l.color.r, l.color.g, l.color.b, l.color.a, 0, 0});
    }
    glDisable(GL_DEPTH_TEST);
    m.DrawColorVerts(mainCam->projection * mainCam->view, GL_LINES, false);
    ++stats_.drawCalls;
    glEnable(GL_DEPTH_TEST);
  }

  GLuint sceneTexture = m.scene.color;
  if (stats_.samples) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.scene.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m.resolve.fbo);
    glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    sceneTexture = m.resolve.color;
  }

  // Composite: gamma and post-processing into the output image at full size.
  glBindFramebuffer(GL_FRAMEBUFFER, m.output.fbo);
  glViewport(0, 0, w, h);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glUseProgram(m.compositeProgram);
  auto& c = m.c;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, sceneTexture);
  glUniform1i(c.scene, 0);
  glUniform1i(c.post, f.post.enabled ? 1 : 0);
  glUniform1f(c.vignette, f.post.vignette);
  glUniform1f(c.grain, f.post.grain);
  glUniform1f(c.exposure, f.post.exposure);
  glUniform1f(c.contrast, f.post.contrast);
  glUniform1f(c.saturation, f.post.saturation);
  glUniform1f(c.time, f.time);
  glUniform3f(c.tint, f.post.tint.r, f.post.tint.g, f.post.tint.b);
  glUniform2f(c.resolution, static_cast<float>(w), static_cast<float>(h));
  glBindVertexArray(m.emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;

  // The UI over everything, in its own colours.
  if (f.ui && !f.ui->batches.empty() && !f.ui->vertices.empty()) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(m.uiProgram);
    glUniform2f(m.uiScreen, static_cast<float>(w), static_cast<float>(h));
    glUniform1i(m.uiTex, 0);
    glBindVertexArray(m.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.uiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(f.ui->vertices.size() * sizeof(UiVertex)),
                 f.ui->vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.uiIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(f.ui->indices.size() * sizeof(uint32_t)),
                 f.ui->indices.data(), GL_STREAM_DRAW);
    for (const auto& b : f.ui->batches) {
      if (b.indexCount == 0 || static_cast<size_t>(b.firstIndex) + b.indexCount > f.ui->indices.size()) continue;
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, m.UiTexture(b.texture, f.uiTextures));
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstIndex) * sizeof(uint32_t)));
      ++stats_.drawCalls;
    }
    glDisable(GL_BLEND);
  }
  glBindVertexArray(0);
  GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    static int reported = 0;
    if (reported++ < 5) Log::Warning("render: OpenGL error " + std::to_string(err));
  }
}

void GlRenderer::Present(int windowWidth, int windowHeight) {
  Impl& m = *impl_;
  if (!m.output.fbo) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m.output.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, m.output.width, m.output.height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                    GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GlRenderer::ReadOutput(Bitmap& out) {
  Impl& m = *impl_;
  if (!m.output.fbo) return false;
  out.Resize(m.output.width, m.output.height);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m.output.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, m.output.width, m.output.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return glGetError() == GL_NO_ERROR;
}

}  // namespace Platform
