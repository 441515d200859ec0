#include "platform/render/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <chrono>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/render/face_planes.h"
#include "platform/render/mesh_refiner.h"
#include "platform/render/shadow_occlusion.h"
#include "platform/render/texture_library.h"

namespace Platform {

namespace {

// Lights a draw is shaded with: the ones whose range reaches its bounds, at most this many.
// Each one costs the software rasterizer a full pass of per-pixel maths.
constexpr int kMaxLightsPerDraw = 4;

// Lit per vertex, a still mesh is refined where the lamps reaching it are (edges at most 0.6 of
// the distance to a lamp, none finer than 0.3 m, none longer than 3 m); a moving one, which
// cannot be refined again each frame, everywhere to edges of 1.2 m.
constexpr float kStillMaxEdge = 3.0f;
constexpr float kMovingEdge = 1.2f;
// Opaque draws handed to a software rasterizer at a time (every 12 and every 48 measured the same).
constexpr int kFlushEvery = 32;
// A refined mesh no draw used for this many frames is let go.
constexpr uint64_t kRefinedKeepFrames = 3600;

// On a software rasterizer a shadow map lives in the process's memory: none larger than this
// (2 MB; 4096 would be 32 MB).
constexpr int kSoftwareShadowMap = 1024;
// A receiver's bias is at most 0.004 of the map's depth; the filtered lookup reads the texels
// round the one it lands in.
constexpr float kOccludedMargin = 0.005f;
constexpr float kOccludedSpread = 2.0f;

// A mesh refined for one scale, the scale in steps of an eighth of an octave.
struct RefinedKey {
  const MeshData* mesh;
  int sx, sy, sz;
  bool operator==(const RefinedKey& o) const { return mesh == o.mesh && sx == o.sx && sy == o.sy && sz == o.sz; }
};
struct RefinedKeyHash {
  size_t operator()(const RefinedKey& k) const {
    size_t h = std::hash<const void*>()(k.mesh);
    for (int v : {k.sx, k.sy, k.sz}) h = h * 1000003u ^ static_cast<size_t>(static_cast<unsigned>(v));
    return h;
  }
};

// Program variants: SHADOW (light 0 casts the shadow), SOFT (four taps instead of one; with
// WIDE nine, spread wider),
// GAMMA (display colours), POST (display colours with the post-processing done in place, so
// no full-screen pass is needed for it), VERTEX (lights worked out per vertex). Without GAMMA
// or POST the output is linear (a fallback).
enum MeshVariant {
  kVariantShadow = 1, kVariantSoft = 2, kVariantGamma = 4, kVariantPost = 8, kVariantVertex = 16, kVariantWide = 32,
  kVariantCount = 64
};

// How the colour program writes its colour: display colours, with or without the
// post-processing done in place (the mesh programs' GAMMA and POST).
enum OutputMode { kOutputGamma = 1, kOutputPost = 2 };

// The post-processing's colour maths, shared by the mesh and colour programs so the sky,
// the meshes and the billboards get the same grade. Grade() works on linear colours,
// Finish() on display ones at a pixel of the image drawn into.
const char* kPostGlsl = R"(
uniform vec4 uGrade;    // rgb exposure times tint, a saturation
uniform vec4 uFinish;   // x contrast, y vignette, z grain, w grain's offset this frame
uniform vec3 uFrame;    // x 1 / width, y 1 / height, z width / height
vec3 Grade(vec3 c) {
  c *= uGrade.rgb;
  float l = dot(c, vec3(0.2126, 0.7152, 0.0722));
  return mix(vec3(l), c, uGrade.a);
}
// Integer hashing: no sine, which the software rasterizer works out as a long polynomial.
float Hash(uvec2 x) {
  uvec2 q = 1103515245u * ((x >> 1u) ^ x.yx);
  uint n = 1103515245u * (q.x ^ (q.y >> 3u));
  return float(n >> 8u) * (1.0 / 16777216.0);
}
// x^g for x in 0..1 from the float's bits and a short polynomial on each side: within a
// fifth of a display step, at well under half the price of pow() on the software rasterizer.
vec3 Encode(vec3 x, float g) {
  ivec3 b = floatBitsToInt(max(x, vec3(1e-7)));
  vec3 m = intBitsToFloat((b & 0x007fffff) | 0x3f800000) - 1.0;
  vec3 l = vec3((b >> 23) - 127) + m * (1.3465 - 0.3465 * m);
  vec3 y = min(l * g, vec3(0.0));
  vec3 yi = floor(y);
  vec3 f = y - yi;
  vec3 p = 1.0 + f * (0.6565 + 0.3435 * f);
  return intBitsToFloat(floatBitsToInt(p) + (ivec3(yi) << 23));
}
vec3 Finish(vec3 c) {
  c = (c - 0.5) * uFinish.x + 0.5;
  vec2 d = (gl_FragCoord.xy * uFrame.xy - 0.5) * vec2(uFrame.z, 1.0);
  c *= 1.0 - uFinish.y * smoothstep(0.25, 0.95, length(d));
  c += (Hash(uvec2(gl_FragCoord.xy) + uvec2(uFinish.w * 677.0)) - 0.5) * uFinish.z;
  return clamp(c, 0.0, 1.0);
}
)";

// The lights a draw is shaded with, and one formula for every light type, so the loop has no
// branches: a directional light is a "position" of minus its direction with w 0 and no range
// falloff; a point light has a cone wide enough never to cut. Light() gives a light's diffuse
// strength (n.l times falloff, in w) and its highlight (rgb, before the light's colour).
const char* kLightGlsl = R"(
uniform vec3 uCameraPos;
uniform float uSpecular;
uniform float uShininess;
uniform int uLightCount;
uniform vec4 uLightPos[4];    // xyz position (directional: minus its direction), w 1 local, 0 directional
uniform vec4 uLightDir[4];    // xyz direction it shines, w 1 / range (0: no falloff)
uniform vec4 uLightColor[4];  // rgb premultiplied
uniform vec4 uLightCone[4];   // x cos outer, y cos inner
uniform vec4 uFog;            // x start, y end, z density, w on
vec2 Light(int i, vec3 p, vec3 n, vec3 v) {
  vec3 d = uLightPos[i].xyz - p * uLightPos[i].w;
  float dist = length(d);
  vec3 l = d / max(dist, 1e-4);
  float x = min(dist * uLightDir[i].w, 1.0);
  float window = 1.0 - x * x;
  float att = window * window / (1.0 + 4.0 * x * x);
  att *= smoothstep(uLightCone[i].x, uLightCone[i].y, dot(-l, uLightDir[i].xyz));
  float ndl = max(dot(n, l), 0.0);
  vec3 h = normalize(l + v);
  float highlight = pow(max(dot(n, h), 0.0), uShininess) * uSpecular;
  return vec2(ndl * att, highlight * ndl * att);
}
float FogAt(float eyeDist) {
  if (uFog.w < 0.5) return 0.0;
  return uFog.z > 0.0 ? 1.0 - exp(-(uFog.z * eyeDist) * (uFog.z * eyeDist))
                      : clamp((eyeDist - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
}
)";

// VERTEX: the lights are worked out per vertex (on a mesh refined for it) and only the shadow,
// the texture and the fog's colour per pixel; otherwise everything per pixel.
const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform vec2 uTiling;
out vec2 vUv;
#if VERTEX
uniform vec3 uAmbient;
uniform vec3 uEmission;
uniform vec4 uFogColor;
// The shadow light's highlight is not shadowed here: the moon's is too faint to tell. The fog
// is in all three already (each scaled by what the fog leaves), so a pixel only adds them up.
out vec4 vDiffuse;    // rgb ambient and the unshadowed lights, times the vertex colour; a its alpha
out vec3 vHighlight;  // the highlights and the glow, plus the fog's colour
#if SHADOW
out vec3 vShadowed;   // the shadow light's diffuse (times the vertex colour)
#endif
#else
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
#endif
#if SHADOW
uniform mat4 uLightSpace;
out vec4 vLightPos;
#endif
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vUv = aUv * uTiling;
#if VERTEX
  vec3 n = normalize(uNormalMat * aNormal);
  vec3 toEye = uCameraPos - w.xyz;
  float eyeDist = length(toEye);
  vec3 v = toEye / max(eyeDist, 1e-4);
  n = dot(n, v) < 0.0 ? -n : n;
  vec3 diffuse = uAmbient;
  vec3 highlight = vec3(0.0);
  int first = 0;
#if SHADOW
  vShadowed = vec3(0.0);
  float ndl0 = 0.0;
  if (uLightCount > 0) {
    vec2 s = Light(0, w.xyz, n, v);
    vShadowed = aColor.rgb * s.x * uLightColor[0].rgb;
    ndl0 = max(dot(n, normalize(uLightPos[0].xyz - w.xyz * uLightPos[0].w)), 0.0);
    highlight = s.y * uLightColor[0].rgb;
    first = 1;
  }
  // The map's coordinates with the bias in, so a pixel only divides.
  vec4 lp = uLightSpace * w;
  vLightPos = vec4(0.5 * (lp.xyz + lp.w), lp.w);
  vLightPos.z -= max(0.004 * (1.0 - ndl0), 0.0008) * lp.w;
#endif
  for (int i = first; i < uLightCount; ++i) {
    vec2 s = Light(i, w.xyz, n, v);
    diffuse += s.x * uLightColor[i].rgb;
    highlight += s.y * uLightColor[i].rgb;
  }
  float fog = FogAt(eyeDist);
  vDiffuse = vec4(aColor.rgb * diffuse * (1.0 - fog), aColor.a);
#if SHADOW
  vShadowed *= 1.0 - fog;
#endif
  vHighlight = (highlight + uEmission) * (1.0 - fog) + uFogColor.rgb * fog;
#else
  vColor = aColor;
  vWorld = w.xyz;
  vNormal = uNormalMat * aNormal;
#endif
#if SHADOW && !VERTEX
  vLightPos = uLightSpace * w;
#endif
  gl_Position = uViewProj * w;
}
)";

const char* kMeshFs = R"(
in vec2 vUv;
out vec4 oColor;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform float uDisplayGamma;  // 1 / (2.2 times the player's brightness)
#if VERTEX
in vec4 vDiffuse;
in vec3 vHighlight;
#if SHADOW
in vec3 vShadowed;
#endif
#else
uniform vec3 uEmission;
uniform vec4 uFogColor;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
uniform vec3 uAmbient;
#endif
#if SHADOW
in vec4 vLightPos;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
// p: the map's coordinates, biased.
float ShadowAt(vec3 p) {
  float z = p.z;
#if SOFT && WIDE
  // Nine bilinear-filtered taps 1.5 texels apart: an edge about five texels soft.
  float s = 0.0;
  for (int i = -1; i <= 1; ++i)
    for (int j = -1; j <= 1; ++j) s += texture(uShadowMap, vec3(p.xy + vec2(i, j) * (1.5 * uShadowTexel), z));
  s *= 1.0 / 9.0;
#elif SOFT
  // Four bilinear-filtered taps: a 4x4 texel soft edge.
  float s = texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * uShadowTexel, z));
  s += texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * uShadowTexel, z));
  s += texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * uShadowTexel, z));
  s += texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * uShadowTexel, z));
  s *= 0.25;
#else
  // One bilinear-filtered tap: a 2x2 texel edge for a quarter of the price.
  float s = texture(uShadowMap, vec3(p.xy, z));
#endif
  return p.z >= 1.0 ? 1.0 : s;
}
#endif
void main() {
  vec4 tex = texture(uTex, vUv);
#if VERTEX
  vec3 base = uColor.rgb * tex.rgb;
#if SHADOW
  vec3 lit = base * (vDiffuse.rgb + vShadowed * ShadowAt(vLightPos.xyz / vLightPos.w)) + vHighlight;
#else
  vec3 lit = base * vDiffuse.rgb + vHighlight;
#endif
  float alpha = vDiffuse.a;
#else
  vec3 albedo = uColor.rgb * tex.rgb * vColor.rgb;
  vec3 n = normalize(vNormal);
  n = gl_FrontFacing ? n : -n;
  vec3 toEye = uCameraPos - vWorld;
  float eyeDist = length(toEye);
  vec3 v = toEye / max(eyeDist, 1e-4);
  vec3 lit = uAmbient * albedo;
#if SHADOW
  vec3 mapPos = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
  mapPos.z -= max(0.004 * (1.0 - max(dot(n, normalize(uLightPos[0].xyz - vWorld * uLightPos[0].w)), 0.0)), 0.0008);
  float shadow0 = ShadowAt(mapPos);
#endif
  for (int i = 0; i < uLightCount; ++i) {
    vec2 s = Light(i, vWorld, n, v);
#if SHADOW
    s *= i == 0 ? shadow0 : 1.0;
#endif
    lit += albedo * (s.x * uLightColor[i].rgb) + s.y * uLightColor[i].rgb;
  }
  lit += uEmission;
  lit = mix(lit, uFogColor.rgb, FogAt(eyeDist));
  float alpha = vColor.a;
#endif
#if POST
  lit = Finish(Encode(Grade(lit), uDisplayGamma));
#elif GAMMA
  lit = pow(clamp(lit, 0.0, 1.0), vec3(uDisplayGamma));
#endif
  oColor = vec4(lit, uColor.a * tex.a * alpha);
}
)";

// Whether a plain, opaque UI rectangle covers the whole w x h image (a cut scene's black, a
// loading cover): the 3D image under it would be drawn for nobody.
bool UiHidesScene(const UiDrawList* ui, int w, int h) {
  if (!ui) return false;
  for (const UiDrawBatch& b : ui->batches) {
    if (!b.texture.empty() || static_cast<size_t>(b.firstIndex) + b.indexCount > ui->indices.size()) continue;
    for (uint32_t q = 0; q + 6 <= b.indexCount; q += 6) {
      float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
      bool opaque = true, square = true;
      for (uint32_t k = 0; k < 6 && opaque && square; ++k) {
        const uint32_t i = ui->indices[b.firstIndex + q + k];
        if (i >= ui->vertices.size()) return false;
        const UiVertex& v = ui->vertices[i];
        opaque = v.color.a >= 0.999f;
        x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
      }
      // Each corner on the rectangle's bounds, so a turned quad does not pass for one.
      for (uint32_t k = 0; k < 6 && opaque && square; ++k) {
        const UiVertex& v = ui->vertices[ui->indices[b.firstIndex + q + k]];
        square = (v.position.x == x0 || v.position.x == x1) && (v.position.y == y0 || v.position.y == y1);
      }
      if (opaque && square && x0 <= 0 && y0 <= 0 && x1 >= static_cast<float>(w) && y1 >= static_cast<float>(h)) return true;
    }
  }
  return false;
}

std::string VariantSource(const char* body, int bits, bool fragment) {
  std::string src = "#version 330 core\n";
  src += std::string("#define SHADOW ") + ((bits & kVariantShadow) ? "1" : "0") + "\n";
  src += std::string("#define SOFT ") + ((bits & kVariantSoft) ? "1" : "0") + "\n";
  src += std::string("#define WIDE ") + ((bits & kVariantWide) ? "1" : "0") + "\n";
  src += std::string("#define GAMMA ") + ((bits & kVariantGamma) ? "1" : "0") + "\n";
  src += std::string("#define POST ") + ((bits & kVariantPost) ? "1" : "0") + "\n";
  src += std::string("#define VERTEX ") + ((bits & kVariantVertex) ? "1" : "0") + "\n";
  if (fragment && (bits & kVariantPost)) src += kPostGlsl;
  // The lights' maths goes where they are worked out.
  if (fragment != ((bits & kVariantVertex) != 0)) src += kLightGlsl;
  return src + body;
}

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
// Lines use uv (0,0); billboards fade out towards the rim of their quad. Also fills the sky
// behind a scene whose post-processing is done in place. uOutput is an OutputMode.
const char* kColorFs = R"(
in vec4 vColor;
in vec2 vUv;
out vec4 oColor;
uniform int uRound;
uniform int uOutput;
uniform float uDisplayGamma;
void main() {
  float a = 1.0;
  if (uRound == 1) { float r = length(vUv * 2.0 - 1.0); a = clamp(1.0 - r, 0.0, 1.0); a *= a; }
  vec3 c = vColor.rgb;
  if (uOutput == 2) c = Finish(pow(max(Grade(c), vec3(0.0)), vec3(uDisplayGamma)));
  else if (uOutput == 1) c = pow(clamp(c, 0.0, 1.0), vec3(uDisplayGamma));
  oColor = vec4(c, vColor.a * a);
}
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
  Vec3 lo, hi;  // bounding box in mesh space
  FacePlanes planes;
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

// The draw's bounding box in world space (the mesh box's corners moved and re-boxed).
void WorldBox(const DrawItem& d, const GpuMesh& g, Vec3& lo, Vec3& hi) {
  const Vec3 c = d.model.MultiplyPoint((g.lo + g.hi) * 0.5f);
  const Vec3 e = (g.hi - g.lo) * 0.5f;
  float ext[3];
  for (int i = 0; i < 3; ++i)
    ext[i] = std::fabs(d.model.m[0][i]) * e.x + std::fabs(d.model.m[1][i]) * e.y + std::fabs(d.model.m[2][i]) * e.z;
  lo = Vec3(c.x - ext[0], c.y - ext[1], c.z - ext[2]);
  hi = Vec3(c.x + ext[0], c.y + ext[1], c.z + ext[2]);
}

// Whether a light's range reaches a box (directional lights reach everything).
bool LightReaches(const LightItem& l, Vec3 lo, Vec3 hi) {
  if (l.type == LightType::Directional) return true;
  float d2 = 0;
  const float p[3] = {l.position.x, l.position.y, l.position.z};
  const float a[3] = {lo.x, lo.y, lo.z}, b[3] = {hi.x, hi.y, hi.z};
  for (int i = 0; i < 3; ++i) {
    const float v = p[i] < a[i] ? a[i] - p[i] : p[i] > b[i] ? p[i] - b[i] : 0.0f;
    d2 += v * v;
  }
  return d2 < l.range * l.range;
}

uint64_t HashFloats(uint64_t key, const float* v, int n) {
  for (int i = 0; i < n; ++i) {
    uint32_t bits;
    std::memcpy(&bits, &v[i], 4);
    key = (key ^ bits) * 1099511628211ull;
  }
  return key;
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
  int grantedSamples = 0;  // what the driver gave for `samples`
  GLenum format = 0;
  bool colorIsTexture = true;

  void Release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (colorIsTexture && color) glDeleteTextures(1, &color);
    if (!colorIsTexture && color) glDeleteRenderbuffers(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    *this = Target{};
  }
  bool Ensure(int w, int h, int s, bool withDepth, GLenum colorFormat = GL_RGBA8) {
    if (fbo && w == width && h == height && s == samples) return true;
    Release();
    width = w;
    height = h;
    samples = s;
    format = colorFormat;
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
      // Drivers round the count up to one they support (a software one may offer only 4).
      GLint got = s;
      glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &got);
      grantedSamples = got;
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

// Where a program keeps the post-processing's uniforms (kPostGlsl).
struct PostUniforms {
  GLint grade = -1, finish = -1, frame = -1;
  void Find(GLuint program) {
    grade = glGetUniformLocation(program, "uGrade");
    finish = glGetUniformLocation(program, "uFinish");
    frame = glGetUniformLocation(program, "uFrame");
  }
  // `width` and `height`: the image the program draws into, in pixels.
  void Set(const PostItem& p, float time, int width, int height) const {
    glUniform4f(grade, p.exposure * p.tint.r, p.exposure * p.tint.g, p.exposure * p.tint.b, p.saturation);
    glUniform4f(finish, p.contrast, p.vignette, p.grain, (time - std::floor(time)) * 97.0f);
    glUniform3f(frame, 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height),
                static_cast<float>(width) / static_cast<float>(height));
  }
};

}  // namespace

struct GlRenderer::Impl {
  // One compiled mesh program variant and its uniform locations.
  struct MeshProgram {
    GLuint id = 0;
    bool tried = false;
    GLint model, normalMat, viewProj, lightSpace, tiling, tex, shadowMap, color, emission, specular, shininess,
        ambient, cameraPos, lightCount, lightPos, lightDir, lightColor, lightCone, shadowTexel, fogColor, fog;
    GLint displayGamma;
    PostUniforms post;
    uint64_t passStamp = 0;      // the camera pass whose uniforms it holds
    uint32_t lightKey = ~0u;     // the light list it holds
  };
  // One light's uniforms, made once per frame.
  struct LightUniforms {
    float pos[4], dir[4], color[4], cone[4];
  };
  // Shadow casters are told apart between frames so the ones that keep still stay in the
  // cached map and only the moving ones are drawn again.
  struct CasterState {
    uint64_t hash = 0;
    bool moved = false;  // changed since first seen
    uint64_t changedFrame = 0;
    uint64_t seenFrame = 0;
  };
  static constexpr uint64_t kSettleFrames = 30;  // still this long: part of the cached map
  static constexpr float kShadowReach = 6.0f;     // how far from its caster a shadow is looked for

  MeshProgram mesh[kVariantCount];
  GLuint depthProgram = 0, colorProgram = 0, uiProgram = 0;
  GLuint colorVao = 0, colorVbo = 0;
  GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
  // Stand-ins for a missing texture, one for the meshes and one for the UI, each made like the
  // textures it stands in for: the software rasterizer compiles a shader once per kind of
  // texture it samples, so a white of another kind would cost the first frame a compile.
  GpuTexture meshWhite, uiWhite;
  // The still casters' map (redrawn when they or the light's view change) and the one the
  // scene samples: the still map with the moving casters drawn over a copy of it.
  GLuint staticFbo = 0, staticTexture = 0;
  // What the still casters alone left where the moving ones were drawn into the map, to be
  // put back before they move on: one piece per cluster of moving casters (an enemy here, a
  // swinging lamp there), packed side by side into the patch texture.
  struct PatchPiece {
    int x0, y0, x1, y1;  // in the map, texels
    int px, py;          // where it is kept in the patch
    // The box around both, not yet placed in the patch.
    static PatchPiece Around(const PatchPiece& a, const PatchPiece& b) {
      return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1), 0, 0};
    }
  };
  GLuint patchFbo = 0, patchTexture = 0;
  int patchWidth = 0, patchHeight = 0;
  std::vector<PatchPiece> patchPieces;  // held while not empty
  std::vector<PatchPiece> patchWork;    // the next pieces while they are worked out (kept: no allocation a frame)
  GLuint shadowTexture = 0;  // what the scene samples this frame
  int shadowSize = 0;
  Target scene, resolve, output;
  std::unordered_map<const MeshData*, GpuMesh> meshes;
  // Meshes refined for lighting per vertex; `same` when the mesh needed no refining.
  struct RefinedMesh {
    GpuMesh gpu;
    uint32_t version = 0;
    uint64_t usedFrame = 0;
    bool same = false;
  };
  std::unordered_map<RefinedKey, RefinedMesh, RefinedKeyHash> refined;
  // Still meshes refined in place, by the object drawn; `moves` once it was seen to move.
  struct PlacedMesh {
    RefinedMesh mesh;
    const MeshData* data = nullptr;
    uint64_t placement = 0;
    bool moves = false;
  };
  std::unordered_map<const void*, PlacedMesh> placed;
  std::unordered_map<std::string, GpuTexture> textures;  // by name; id 0: no such texture
  std::unordered_map<std::string, GpuTexture> uiTextures;
  std::unordered_map<const void*, CasterState> casters;
  std::vector<ColorVertex> colorVerts;
  std::vector<std::pair<float, const DrawItem*>> opaque, transparent;
  std::vector<const DrawItem*> staticCasters, movingCasters;
  std::vector<LightUniforms> lightUniforms;
  int shadowLight = -1;  // index in the frame's lights of the one casting the shadow
  int current = -1;      // variant in use
  uint64_t passStamp = 0;
  uint64_t frameNo = 0;
  int baseVariant = 0;  // soft shadows and gamma, chosen per frame
  const FrameInput* frame = nullptr;
  const CameraItem* passCam = nullptr;
  Mat4 passViewProj;
  GLint depthMvp = -1;
  GLint colorViewProj = -1, colorRound = -1, colorOutput = -1, colorDisplayGamma = -1;
  // The display curve's exponent, the player's brightness in it (FrameInput::gamma).
  float displayGamma = 1.0f / 2.2f;
  PostUniforms colorPost;
  int outputMode = kOutputGamma;  // of the scene's programs this frame
  int outputWidth = 1, outputHeight = 1;  // the image they draw into
  GLint uiScreen = -1, uiTex = -1;
  Mat4 lightSpace;
  bool drawnUnderCover = false;  // the last frame was drawn in full under an opaque UI cover
  // On a software rasterizer, what the still map hides: draws behind it skip the shadow light.
  ShadowOcclusion occlusion;
  std::vector<float> occlusionRows;
  uint64_t staticKey = 0, movingKey = 0;
  bool shadowsOn = false;
  bool software = false;       // a software rasterizer: no multisampling, smaller shadow maps
  bool toWindow = false;       // draw the final image into framebuffer 0
  bool passTiming = false;
  std::chrono::steady_clock::time_point passStart;
  // Milliseconds since the last mark (0 with timing off).
  double Mark() {
    if (!passTiming) return 0;
    glFinish();
    const auto now = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - passStart).count();
    passStart = now;
    return ms;
  }
  bool lastToWindow = false;   // the last frame went there
  int lastWidth = 0, lastHeight = 0;
  int shadowRedraws = 0;       // the still map, since the start (stats)
  Vec3 shadowCentre;           // of the directional light's box, while shadowCentreSet
  bool shadowCentreSet = false;

  ~Impl() {
    for (auto& [k, m] : meshes) {
      glDeleteVertexArrays(1, &m.vao);
      glDeleteBuffers(1, &m.vbo);
      glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [k, r] : refined) ReleaseMesh(r.gpu);
    for (auto& [k, r] : placed) ReleaseMesh(r.mesh.gpu);
    for (auto& [k, t] : textures) glDeleteTextures(1, &t.id);
    for (auto& [k, t] : uiTextures) glDeleteTextures(1, &t.id);
    scene.Release();
    resolve.Release();
    output.Release();
    ReleaseShadowMaps();
    for (auto& p : mesh)
      if (p.id) glDeleteProgram(p.id);
    GLuint progs[] = {depthProgram, colorProgram, uiProgram};
    for (GLuint p : progs)
      if (p) glDeleteProgram(p);
    GLuint vaos[] = {colorVao, uiVao};
    glDeleteVertexArrays(2, vaos);
    GLuint bufs[] = {colorVbo, uiVbo, uiIbo};
    glDeleteBuffers(3, bufs);
    if (meshWhite.id) glDeleteTextures(1, &meshWhite.id);
    if (uiWhite.id) glDeleteTextures(1, &uiWhite.id);
  }

  // Compiled on first use: most runs need two or three of the variants.
  MeshProgram* Program(int bits, std::string* error = nullptr) {
    MeshProgram& p = mesh[bits];
    if (p.tried) return p.id ? &p : nullptr;
    p.tried = true;
    std::string err;
    const std::string vs = VariantSource(kMeshVs, bits, false), fs = VariantSource(kMeshFs, bits, true);
    p.id = Link(vs.c_str(), fs.c_str(), err);
    if (!p.id) {
      if (error) *error = err;
      static int reported = 0;
      if (reported++ < 3) Log::Error("render: mesh shader variant " + std::to_string(bits) + ": " + err);
      return nullptr;
    }
    const GLuint id = p.id;
    p.model = glGetUniformLocation(id, "uModel");
    p.normalMat = glGetUniformLocation(id, "uNormalMat");
    p.viewProj = glGetUniformLocation(id, "uViewProj");
    p.lightSpace = glGetUniformLocation(id, "uLightSpace");
    p.tiling = glGetUniformLocation(id, "uTiling");
    p.tex = glGetUniformLocation(id, "uTex");
    p.shadowMap = glGetUniformLocation(id, "uShadowMap");
    p.color = glGetUniformLocation(id, "uColor");
    p.emission = glGetUniformLocation(id, "uEmission");
    p.specular = glGetUniformLocation(id, "uSpecular");
    p.shininess = glGetUniformLocation(id, "uShininess");
    p.ambient = glGetUniformLocation(id, "uAmbient");
    p.cameraPos = glGetUniformLocation(id, "uCameraPos");
    p.lightCount = glGetUniformLocation(id, "uLightCount");
    p.displayGamma = glGetUniformLocation(id, "uDisplayGamma");
    p.post.Find(id);
    p.lightPos = glGetUniformLocation(id, "uLightPos");
    p.lightDir = glGetUniformLocation(id, "uLightDir");
    p.lightColor = glGetUniformLocation(id, "uLightColor");
    p.lightCone = glGetUniformLocation(id, "uLightCone");
    p.shadowTexel = glGetUniformLocation(id, "uShadowTexel");
    p.fogColor = glGetUniformLocation(id, "uFogColor");
    p.fog = glGetUniformLocation(id, "uFog");
    return &p;
  }

  GpuMesh& Mesh(const MeshData* m) {
    GpuMesh& g = meshes[m];
    if (!g.vao || g.version != m->version) UploadMesh(g, *m);
    return g;
  }

  static void ReleaseMesh(GpuMesh& g) {
    if (!g.vao) return;
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
    g.vao = g.vbo = g.ibo = 0;
  }

  // Refines `r` by the rule `makeRule()` gives unless it holds this version of the mesh
  // already: the rule is only made when it is needed, not for every draw of every frame.
  template <class MakeRule>
  static void Refine(RefinedMesh& r, const MeshData& data, bool stale, MakeRule makeRule) {
    if (!stale && (r.gpu.vao || r.same) && r.version == data.version) return;
    const RefineRule rule = makeRule();
    r.version = data.version;
    r.same = !MeshRefiner::NeedsRefining(data, rule);
    if (r.same) ReleaseMesh(r.gpu);
    else UploadMesh(r.gpu, MeshRefiner::Refine(data, rule));
  }

  // The draw's mesh refined for lighting per vertex by the lamps `picked` (indices in the
  // frame's lights): in place for a still object, for its scale alone for a moving one.
  const GpuMesh& Refined(const DrawItem& d, const GpuMesh& plain, const int* picked, int n) {
    const uint64_t placement = HashFloats(1469598103934665603ull, d.model.Data(), 16);
    PlacedMesh* still = nullptr;
    if (d.source) {
      auto [it, added] = placed.try_emplace(d.source);
      PlacedMesh& p = it->second;
      if (!added && p.data == d.mesh && p.placement != placement) p.moves = true;
      if (!p.moves) still = &p;
    }
    if (still) {
      const bool stale = still->data != d.mesh || still->placement != placement;
      still->data = d.mesh;
      still->placement = placement;
      still->mesh.usedFrame = frameNo;
      Refine(still->mesh, *d.mesh, stale, [&] {
        RefineRule rule;
        rule.toWorld = d.model;
        rule.maxEdge = kStillMaxEdge;
        for (int i = 0; i < n; ++i) {
          const LightItem& l = frame->lights[picked[i]];
          if (l.type != LightType::Directional) rule.lamps.push_back({l.position, l.range});
        }
        return rule;
      });
      return still->mesh.same ? plain : still->mesh.gpu;
    }
    int q[3];
    for (int i = 0; i < 3; ++i) {
      const float len = Vec3(d.model.m[i][0], d.model.m[i][1], d.model.m[i][2]).Length();
      q[i] = static_cast<int>(std::lround(std::log2(std::max(len, 1e-6f)) * 8.0f));
    }
    RefinedMesh& r = refined[RefinedKey{d.mesh, q[0], q[1], q[2]}];
    r.usedFrame = frameNo;
    Refine(r, *d.mesh, false, [&] {
      RefineRule rule;
      rule.maxEdge = kMovingEdge;
      for (int i = 0; i < 3; ++i) rule.toWorld.m[i][i] = std::exp2(static_cast<float>(q[i]) / 8.0f);
      return rule;
    });
    return r.same ? plain : r.gpu;
  }

  // Lets go of refined meshes no draw has used lately.
  void TrimRefined() {
    if (frameNo % 120 != 0) return;
    const auto trim = [this](auto& map, auto meshOf) {
      for (auto it = map.begin(); it != map.end();) {
        RefinedMesh& r = meshOf(it->second);
        if (frameNo - r.usedFrame <= kRefinedKeepFrames) {
          ++it;
          continue;
        }
        ReleaseMesh(r.gpu);
        it = map.erase(it);
      }
    };
    trim(refined, [](RefinedMesh& r) -> RefinedMesh& { return r; });
    trim(placed, [](PlacedMesh& p) -> RefinedMesh& { return p.mesh; });
  }

  static void UploadMesh(GpuMesh& g, const MeshData& mesh) {
    const MeshData* m = &mesh;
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
      const Color col = i < m->colors.size() ? m->colors[i] : Color::White();
      float* d = &data[i * 12];
      d[0] = p.x; d[1] = p.y; d[2] = p.z;
      d[3] = nn.x; d[4] = nn.y; d[5] = nn.z;
      d[6] = uv.x; d[7] = uv.y;
      d[8] = col.r; d[9] = col.g; d[10] = col.b; d[11] = col.a;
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
    g.planes.Build(*m);
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (const Vec3& p : m->positions)
      for (int i = 0; i < 3; ++i) {
        lo[i] = std::min(lo[i], p[i]);
        hi[i] = std::max(hi[i], p[i]);
      }
    g.center = n ? (lo + hi) * 0.5f : Vec3{};
    g.lo = n ? lo : Vec3{};
    g.hi = n ? hi : Vec3{};
    g.radius = 0;
    for (const Vec3& p : m->positions) g.radius = std::max(g.radius, Distance(p, g.center));
  }

  static void Upload(GpuTexture& t, const Bitmap& b, bool srgb, bool mipmaps) {
    if (!t.id) glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (b.channels == 1) {
      // Coverage: sampled as white with it for alpha, as an RGBA texture of it would be.
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, b.width, b.height, 0, GL_RED, GL_UNSIGNED_BYTE, b.rgba.data());
      const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
      glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    } else {
      glTexImage2D(GL_TEXTURE_2D, 0, srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, b.width, b.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   b.rgba.data());
    }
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

  // Built here on first use and uploaded: the pixels are let go once GL has its copy.
  GLuint Texture(const std::string* name) {
    if (!name || name->empty()) return meshWhite.id;
    auto it = textures.find(*name);
    if (it == textures.end()) {
      it = textures.emplace(*name, GpuTexture{}).first;
      Bitmap pixels;
      if (TextureLibrary::Generate(*name, TextureLibrary::kSize, pixels)) Upload(it->second, pixels, true, true);
    }
    return it->second.id ? it->second.id : meshWhite.id;
  }

  GLuint UiTexture(const std::string& name, const UiTextureSource* source) {
    if (name.empty() || !source) return uiWhite.id;
    const Bitmap* b = source->FindUiTexture(name);
    if (!b || b->width <= 0 || (b->channels != 1 && b->channels != 4) ||
        b->rgba.size() < static_cast<size_t>(b->width) * static_cast<size_t>(b->height) * static_cast<size_t>(b->channels))
      return uiWhite.id;
    auto it = uiTextures.find(name);
    if (it == uiTextures.end()) it = uiTextures.emplace(name, GpuTexture{}).first;
    if (!it->second.id || it->second.version != b->version) Upload(it->second, *b, false, false);
    return it->second.id;
  }

  void ReleasePatch() {
    if (patchFbo) glDeleteFramebuffers(1, &patchFbo);
    if (patchTexture) glDeleteTextures(1, &patchTexture);
    patchFbo = patchTexture = 0;
    patchWidth = patchHeight = 0;
    patchPieces.clear();
  }

  void ReleaseShadowMaps() {
    if (staticFbo) glDeleteFramebuffers(1, &staticFbo);
    if (staticTexture) glDeleteTextures(1, &staticTexture);
    staticFbo = staticTexture = shadowTexture = 0;
    ReleasePatch();
    shadowSize = 0;
  }

  // A patch at least this big, grown in steps so a walking enemy does not remake it each frame.
  void EnsurePatch(int w, int h) {
    if (patchFbo && w <= patchWidth && h <= patchHeight) return;
    const auto grown = [this](int want, int have) { return std::min(shadowSize, std::max(want + want / 2, have)); };
    const int nw = grown(w, patchWidth), nh = grown(h, patchHeight);
    ReleasePatch();
    MakeShadowMap(nw, nh, patchFbo, patchTexture);
    patchWidth = nw;
    patchHeight = nh;
  }

  static void MakeShadowMap(int width, int height, GLuint& fbo, GLuint& texture) {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // 16 bits are plenty for a shadow test and halve the map (32 MB at 4096).
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, width, height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Outside the map is lit: the border passes every test, so the shader need not look.
    const float border[4] = {1, 1, 1, 1};
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
  }

  void EnsureShadowMaps(int size) {
    if (staticFbo && size == shadowSize) return;
    ReleaseShadowMaps();
    shadowSize = size;
    MakeShadowMap(size, size, staticFbo, staticTexture);
    staticKey = 0;
  }

  // The still map as it is now, before any moving caster goes in. Only where shadow lookups
  // are dear: the read waits for the casters to be drawn.
  void ReadOcclusion() {
    occlusion.Clear();
    if (!software) return;
    constexpr int kBand = 64;
    occlusion.Begin(shadowSize, lightSpace);
    occlusionRows.resize(static_cast<size_t>(shadowSize) * kBand);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, staticFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    for (int y = 0; y < shadowSize; y += kBand) {
      const int rows = std::min(kBand, shadowSize - y);
      glReadPixels(0, y, shadowSize, rows, GL_DEPTH_COMPONENT, GL_FLOAT, occlusionRows.data());
      occlusion.AddRows(y, rows, occlusionRows.data());
    }
    occlusion.End();
    glBindFramebuffer(GL_FRAMEBUFFER, staticFbo);
  }

  void DrawCasters(const std::vector<const DrawItem*>& list, RenderStats& stats) {
    for (const DrawItem* d : list) {
      const GpuMesh& g = Mesh(d->mesh);
      SetMat4(depthMvp, lightSpace * d->model);
      glBindVertexArray(g.vao);
      glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
      ++stats.drawCalls;
    }
  }

  // The map's texels each moving caster may shadow (its box seen from the light), merged
  // where they touch and packed into the patch, which is made big enough. False when nothing
  // of them falls on the map.
  bool KeepPatches() {
    std::vector<PatchPiece>& rects = patchWork;
    rects.clear();
    for (const DrawItem* d : movingCasters) {
      Vec3 lo, hi;
      WorldBox(*d, Mesh(d->mesh), lo, hi);
      int r[4] = {shadowSize, shadowSize, 0, 0};
      for (int c = 0; c < 8; ++c) {
        const Vec3 corner((c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z);
        const Vec4 q = lightSpace * Vec4(corner.x, corner.y, corner.z, 1.0f);
        if (q.w <= 1e-4f) {
          r[0] = r[1] = 0;
          r[2] = r[3] = shadowSize;
          break;
        }
        const float x = (q.x / q.w * 0.5f + 0.5f) * static_cast<float>(shadowSize);
        const float y = (q.y / q.w * 0.5f + 0.5f) * static_cast<float>(shadowSize);
        r[0] = std::min(r[0], static_cast<int>(std::floor(x)) - 2);
        r[1] = std::min(r[1], static_cast<int>(std::floor(y)) - 2);
        r[2] = std::max(r[2], static_cast<int>(std::ceil(x)) + 2);
        r[3] = std::max(r[3], static_cast<int>(std::ceil(y)) + 2);
      }
      for (int& v : r) v = std::clamp(v, 0, shadowSize);
      if (r[2] > r[0] && r[3] > r[1]) rects.push_back({r[0], r[1], r[2], r[3], 0, 0});
    }
    // Pieces that overlap or nearly touch become one, so no texel is kept twice.
    for (bool merged = true; merged;) {
      merged = false;
      for (size_t i = 0; i < rects.size() && !merged; ++i)
        for (size_t j = i + 1; j < rects.size() && !merged; ++j) {
          PatchPiece& a = rects[i];
          const PatchPiece& b = rects[j];
          if (a.x0 > b.x1 + 4 || b.x0 > a.x1 + 4 || a.y0 > b.y1 + 4 || b.y0 > a.y1 + 4) continue;
          a = PatchPiece::Around(a, b);
          rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
        }
    }
    if (rects.empty()) return false;
    // Shelves, tallest first, as wide as the widest piece or a quarter of the map.
    std::sort(rects.begin(), rects.end(), [](const PatchPiece& a, const PatchPiece& b) { return a.y1 - a.y0 > b.y1 - b.y0; });
    int width = shadowSize / 4;
    for (const PatchPiece& r : rects) width = std::max(width, r.x1 - r.x0);
    int x = 0, y = 0, shelf = 0;
    for (PatchPiece& r : rects) {
      if (x + r.x1 - r.x0 > width) {
        x = 0;
        y += shelf;
        shelf = 0;
      }
      r.px = x;
      r.py = y;
      x += r.x1 - r.x0;
      shelf = std::max(shelf, r.y1 - r.y0);
    }
    int height = y + shelf;
    if (height > shadowSize) {
      // Too many to pack: the one box around them all fits by itself.
      PatchPiece all = rects.front();
      for (const PatchPiece& r : rects)
        all = PatchPiece::Around(all, r);
      rects.assign(1, all);
      width = all.x1 - all.x0;
      height = all.y1 - all.y0;
    }
    EnsurePatch(width, height);
    patchPieces.swap(rects);
    return true;
  }

  void ShadowPass(const FrameInput& f, const CameraItem* mainCam, RenderStats& stats) {
    shadowsOn = false;
    shadowLight = -1;
    ++frameNo;
    if (!f.quality.shadows || f.quality.shadowMapSize <= 0 || !mainCam) return;
    GLint maxTexture = 1024;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    int size = std::min(f.quality.shadowMapSize, static_cast<int>(maxTexture));
    if (software) size = std::min(size, kSoftwareShadowMap);
    const LightItem* caster = nullptr;
    for (size_t i = 0; i < f.lights.size(); ++i)
      if (f.lights[i].shadows && f.lights[i].type != LightType::Point) {
        caster = &f.lights[i];
        shadowLight = static_cast<int>(i);
        break;
      }
    if (!caster) return;
    if (caster->type == LightType::Directional) {
      // A box around what the main camera sees nearby; shadows farther away fade into fog.
      // It stays put until the view has moved well away from its centre: looking round or
      // walking a few steps would otherwise redraw the whole map every other frame.
      const float extent = 12.0f, recentre = 4.0f;
      const Vec3 wanted = mainCam->position + mainCam->forward * (extent * 0.5f);
      if (!shadowCentreSet || Distance(wanted, shadowCentre) > recentre) {
        shadowCentre = wanted;
        shadowCentreSet = true;
      }
      const Vec3 center = shadowCentre;
      const Quat rot = Quat::LookRotation(caster->direction, std::fabs(caster->direction.y) > 0.99f ? Vec3::Forward() : Vec3::Up());
      Mat4 view = Mat4::TRS(center - caster->direction * (extent * 3), rot, Vec3::One()).Inverse();
      // Snap to whole shadow-map texels so edges do not crawl.
      const float texel = 2 * extent / static_cast<float>(size);
      view.m[3][0] = std::floor(view.m[3][0] / texel) * texel;
      view.m[3][1] = std::floor(view.m[3][1] / texel) * texel;
      lightSpace = Mat4::Orthographic(-extent, extent, -extent, extent, 0.1f, extent * 6) * view;
    } else {
      const Quat rot = Quat::LookRotation(caster->direction, std::fabs(caster->direction.y) > 0.99f ? Vec3::Forward() : Vec3::Up());
      const Mat4 view = Mat4::TRS(caster->position, rot, Vec3::One()).Inverse();
      const float fov = std::acos(std::clamp(caster->cosOuter, -1.0f, 1.0f)) * 2 * kRad2Deg + 2;
      lightSpace = Mat4::Perspective(std::min(fov, 170.0f), 1.0f, 0.05f, caster->range) * view;
    }
    // Casters that keep still go into a cached map; the ones that moved lately are drawn
    // over a copy of it every frame. A still house with a walking enemy then costs a copy
    // and the enemy, not the whole house.
    uint64_t sKey = HashFloats(1469598103934665603ull, lightSpace.Data(), 16);
    uint64_t mKey = sKey;
    staticCasters.clear();
    movingCasters.clear();
    const Frustum lightFrustum(lightSpace);
    const Frustum viewFrustum(mainCam->projection * mainCam->view);
    for (const auto& d : f.draws) {
      if (!d.castShadows || d.color.a < 0.99f) continue;
      const float meshTag[2] = {static_cast<float>(reinterpret_cast<uintptr_t>(d.mesh) & 0xffffff),
                                static_cast<float>(d.mesh->version)};
      const uint64_t h = HashFloats(HashFloats(1469598103934665603ull, d.model.Data(), 16), meshTag, 2);
      bool moving = false;
      if (d.source) {
        auto [it, added] = casters.try_emplace(d.source);
        CasterState& state = it->second;
        // A caster counts as still until it first changes: in the first frames after a load
        // the whole house would otherwise be drawn as moving, over a patch the map's size.
        if (!added && state.hash != h) {
          state.moved = true;
          state.changedFrame = frameNo;
        }
        state.hash = h;
        state.seenFrame = frameNo;
        moving = state.moved && frameNo - state.changedFrame < kSettleFrames;
      }
      const uint64_t tag[1] = {h};
      uint64_t& key = moving ? mKey : sKey;
      key = (key ^ tag[0]) * 1099511628211ull;
      GpuMesh& g = Mesh(d.mesh);
      Vec3 centre;
      float r;
      WorldSphere(d, g, centre, r);
      if (!lightFrustum.SphereVisible(centre, r)) continue;
      // A moving one is drawn again each frame: only while its shadow may be in view (its
      // bounds swept a few metres away from the light). The still map keeps them all, since
      // the view turns and it is not.
      if (moving) {
        const Vec3 away = caster->type == LightType::Directional ? caster->direction : (centre - caster->position).Normalized();
        if (!viewFrustum.SphereVisible(centre + away * (kShadowReach * 0.5f), r + kShadowReach * 0.5f)) continue;
      }
      (moving ? movingCasters : staticCasters).push_back(&d);
    }
    if (casters.size() > 2 * f.draws.size() + 64)
      for (auto it = casters.begin(); it != casters.end();)
        it = it->second.seenFrame == frameNo ? std::next(it) : casters.erase(it);
    EnsureShadowMaps(size);
    const bool staticStale = sKey != staticKey;
    const bool movingStale = staticStale || mKey != movingKey;
    shadowsOn = true;
    shadowTexture = staticTexture;
    if (!staticStale && !movingStale) return;
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glViewport(0, 0, shadowSize, shadowSize);
    glUseProgram(depthProgram);
    current = -1;
    if (staticStale) {
      staticKey = sKey;
      ++shadowRedraws;
      glBindFramebuffer(GL_FRAMEBUFFER, staticFbo);
      glClear(GL_DEPTH_BUFFER_BIT);
      DrawCasters(staticCasters, stats);
      ReadOcclusion();
    }
    movingKey = mKey;
    glBindFramebuffer(GL_FRAMEBUFFER, staticFbo);
    if (!staticStale && !patchPieces.empty()) {
      // Last frame's moving casters out again: their patches of the still map back in.
      glBindFramebuffer(GL_READ_FRAMEBUFFER, patchFbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, staticFbo);
      for (const PatchPiece& p : patchPieces)
        glBlitFramebuffer(p.px, p.py, p.px + p.x1 - p.x0, p.py + p.y1 - p.y0, p.x0, p.y0, p.x1, p.y1,
                          GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    }
    patchPieces.clear();
    if (!movingCasters.empty() && KeepPatches()) {
      // The moving casters are drawn into the still map itself, after keeping a copy of the
      // patches they cover: a walking enemy then costs its own patch, not a copy of the map.
      glBindFramebuffer(GL_READ_FRAMEBUFFER, staticFbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, patchFbo);
      for (const PatchPiece& p : patchPieces)
        glBlitFramebuffer(p.x0, p.y0, p.x1, p.y1, p.px, p.py, p.px + p.x1 - p.x0, p.py + p.y1 - p.y0,
                          GL_DEPTH_BUFFER_BIT, GL_NEAREST);
      glBindFramebuffer(GL_FRAMEBUFFER, staticFbo);
      glViewport(0, 0, shadowSize, shadowSize);
      DrawCasters(movingCasters, stats);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    stats.shadowCasters = static_cast<int>(movingCasters.size()) + (staticStale ? static_cast<int>(staticCasters.size()) : 0);
  }

  // Every light's uniforms once a frame; the draws pick theirs from these.
  void PrepareLights(const FrameInput& f) {
    lightUniforms.resize(f.lights.size());
    for (size_t i = 0; i < f.lights.size(); ++i) {
      const LightItem& l = f.lights[i];
      LightUniforms& u = lightUniforms[i];
      const bool directional = l.type == LightType::Directional;
      u.pos[0] = directional ? -l.direction.x : l.position.x;
      u.pos[1] = directional ? -l.direction.y : l.position.y;
      u.pos[2] = directional ? -l.direction.z : l.position.z;
      u.pos[3] = directional ? 0.0f : 1.0f;
      u.dir[0] = l.direction.x; u.dir[1] = l.direction.y; u.dir[2] = l.direction.z;
      u.dir[3] = directional ? 0.0f : 1.0f / std::max(l.range, 0.001f);
      u.color[0] = l.color.r; u.color[1] = l.color.g; u.color[2] = l.color.b; u.color[3] = 1;
      const bool spot = l.type == LightType::Spot;
      u.cone[0] = spot ? l.cosOuter : -3.0f;
      u.cone[1] = spot ? std::max(l.cosInner, l.cosOuter + 1e-4f) : -2.0f;
      u.cone[2] = u.cone[3] = 0;
    }
  }

  // Sets the camera pass's uniforms on a program the first time it is used in the pass.
  MeshProgram* Use(int bits) {
    MeshProgram* p = Program(bits);
    if (!p && bits) p = Program(bits & (kVariantGamma | kVariantPost));
    if (!p) p = Program(0);
    if (!p) return nullptr;
    const int index = static_cast<int>(p - mesh);
    if (index != current) {
      glUseProgram(p->id);
      current = index;
    }
    if (p->passStamp == passStamp) return p;
    p->passStamp = passStamp;
    p->lightKey = ~0u;
    const FrameInput& f = *frame;
    const RenderSettings& s = f.settings;
    SetMat4(p->viewProj, passViewProj);
    SetMat4(p->lightSpace, lightSpace);
    glUniform1i(p->tex, 0);
    glUniform1i(p->shadowMap, 1);
    glUniform1f(p->shadowTexel, shadowSize > 0 ? 1.0f / shadowSize : 0.0f);
    glUniform3f(p->ambient, s.ambient.r, s.ambient.g, s.ambient.b);
    glUniform3f(p->cameraPos, passCam->position.x, passCam->position.y, passCam->position.z);
    glUniform4f(p->fogColor, s.fogColor.r, s.fogColor.g, s.fogColor.b, 1);
    glUniform4f(p->fog, s.fogStart, s.fogEnd, s.fogDensity, s.fog ? 1.0f : 0.0f);
    glUniform1f(p->displayGamma, displayGamma);
    if (outputMode == kOutputPost) p->post.Set(f.post, f.time, outputWidth, outputHeight);
    return p;
  }

  // In the mesh's own space, which keeps which side of a face the eye and the light are on;
  // a mirroring model turns its faces inside out, so it is left alone.
  bool TurnedFrom(const DrawItem& d, const GpuMesh& g, const Mat4& inv, const LightItem& l) const {
    if (!passCam || !g.planes.Usable()) return false;
    const auto& a = d.model.m;
    const float det = a[0][0] * (a[1][1] * a[2][2] - a[2][1] * a[1][2]) - a[1][0] * (a[0][1] * a[2][2] - a[2][1] * a[0][2]) +
                      a[2][0] * (a[0][1] * a[1][2] - a[1][1] * a[0][2]);
    if (det <= 0) return false;
    const bool directional = l.type == LightType::Directional;
    return g.planes.TurnedFrom(inv.MultiplyPoint(passCam->position), directional,
                               directional ? inv.MultiplyVector(-l.direction) : Vec3{}, inv.MultiplyPoint(l.position));
  }

  void DrawMesh(const DrawItem& d, RenderStats& stats) {
    GpuMesh& g = Mesh(d.mesh);
    // The lights whose range reaches the draw's box, the shadow caster first.
    Vec3 lo, hi;
    WorldBox(d, g, lo, hi);
    int picked[kMaxLightsPerDraw];
    int n = 0;
    bool shadowed = false, unlit = false;
    const Mat4 inv = d.model.Inverse();
    if (shadowsOn && shadowLight >= 0 && LightReaches(frame->lights[shadowLight], lo, hi)) {
      // Every face in sight turned from it, or behind the still casters by more than the
      // lookup's bias and filter: not lit by it at all.
      unlit = TurnedFrom(d, g, inv, frame->lights[shadowLight]) ||
              (occlusion.Valid() && occlusion.Hidden(lo, hi, kOccludedMargin, kOccludedSpread));
      if (!unlit) picked[n++] = shadowLight;
      shadowed = !unlit;
      stats.unlitByShadowLight += unlit;
    }
    // The shadow light keeps its place when left out, so the draw gets the same lamps as ever.
    const int most = unlit ? kMaxLightsPerDraw - 1 : kMaxLightsPerDraw;
    for (int i = 0; i < static_cast<int>(frame->lights.size()) && n < most; ++i)
      if (i != shadowLight || (!shadowed && !unlit))
        if (LightReaches(frame->lights[i], lo, hi)) picked[n++] = i;
    MeshProgram* p = Use(baseVariant | (shadowed ? kVariantShadow : 0));
    if (!p) return;
    uint32_t key = static_cast<uint32_t>(n);
    for (int i = 0; i < n; ++i) key = key * 31u + static_cast<uint32_t>(picked[i] + 1);
    if (key != p->lightKey) {
      p->lightKey = key;
      float pos[kMaxLightsPerDraw * 4], dir[kMaxLightsPerDraw * 4], col[kMaxLightsPerDraw * 4],
          cone[kMaxLightsPerDraw * 4];
      for (int i = 0; i < n; ++i) {
        const LightUniforms& u = lightUniforms[picked[i]];
        std::memcpy(&pos[i * 4], u.pos, sizeof u.pos);
        std::memcpy(&dir[i * 4], u.dir, sizeof u.dir);
        std::memcpy(&col[i * 4], u.color, sizeof u.color);
        std::memcpy(&cone[i * 4], u.cone, sizeof u.cone);
      }
      glUniform1i(p->lightCount, n);
      if (n) {
        glUniform4fv(p->lightPos, n, pos);
        glUniform4fv(p->lightDir, n, dir);
        glUniform4fv(p->lightColor, n, col);
        glUniform4fv(p->lightCone, n, cone);
      }
    }
    stats.lightsShaded += n;
    SetMat4(p->model, d.model);
    // Normal matrix: inverse transpose of the model's upper 3x3.
    float nm[9];
    for (int col = 0; col < 3; ++col)
      for (int row = 0; row < 3; ++row) nm[col * 3 + row] = inv.m[row][col];
    glUniformMatrix3fv(p->normalMat, 1, GL_FALSE, nm);
    glUniform2f(p->tiling, d.tiling.x, d.tiling.y);
    glUniform4f(p->color, d.color.r, d.color.g, d.color.b, d.color.a);
    glUniform3f(p->emission, d.emission.r, d.emission.g, d.emission.b);
    glUniform1f(p->specular, d.specular);
    glUniform1f(p->shininess, 4.0f + d.smoothness * d.smoothness * 252.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, Texture(d.texture));
    const GpuMesh& drawn = (p - mesh) & kVariantVertex ? Refined(d, g, picked, n) : g;
    glBindVertexArray(drawn.vao);
    glDrawElements(GL_TRIANGLES, drawn.indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += drawn.indexCount / 3;
  }

  void DrawColorVerts(const Mat4& viewProj, GLenum mode, bool round) {
    if (colorVerts.empty()) return;
    glUseProgram(colorProgram);
    current = -1;
    SetMat4(colorViewProj, viewProj);
    glUniform1i(colorRound, round ? 1 : 0);
    glUniform1i(colorOutput, outputMode);
    glUniform1f(colorDisplayGamma, displayGamma);
    if (outputMode == kOutputPost) colorPost.Set(frame->post, frame->time, outputWidth, outputHeight);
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
  const char* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string name = rendererName ? rendererName : "";
  m.software = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
               name.find("Software Rasterizer") != std::string::npos || name.find("SWR") != std::string::npos;
  // The plain variant now, so a broken shader shows at start; the others on first use.
  if (!m.Program(0, &error)) return false;
  if (!(m.depthProgram = Link(kDepthVs, kDepthFs, error))) return false;
  const std::string withPost = std::string("#version 330 core\n") + kPostGlsl;
  if (!(m.colorProgram = Link(kColorVs, (withPost + kColorFs).c_str(), error))) return false;
  if (!(m.uiProgram = Link(kUiVs, kUiFs, error))) return false;
  m.depthMvp = glGetUniformLocation(m.depthProgram, "uMvp");
  m.colorViewProj = glGetUniformLocation(m.colorProgram, "uViewProj");
  m.colorRound = glGetUniformLocation(m.colorProgram, "uRound");
  m.colorOutput = glGetUniformLocation(m.colorProgram, "uOutput");
  m.colorDisplayGamma = glGetUniformLocation(m.colorProgram, "uDisplayGamma");
  m.colorPost.Find(m.colorProgram);
  m.uiScreen = glGetUniformLocation(m.uiProgram, "uScreen");
  m.uiTex = glGetUniformLocation(m.uiProgram, "uTex");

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

  Bitmap white;
  white.Resize(1, 1);
  std::fill(white.rgba.begin(), white.rgba.end(), uint8_t{255});
  Impl::Upload(m.meshWhite, white, true, true);
  Impl::Upload(m.uiWhite, white, false, false);
  if (glGetError() != GL_NO_ERROR) {
    error = "OpenGL error while setting up the renderer";
    return false;
  }
  return true;
}

void GlRenderer::SetWindowTarget(bool toWindow) { impl_->toWindow = toWindow; }

void GlRenderer::SetPassTiming(bool on) { impl_->passTiming = on; }

void GlRenderer::Draw(const FrameInput& f) {
  Impl& m = *impl_;
  stats_ = RenderStats{};
  const int w = std::max(f.width, 1), h = std::max(f.height, 1);
  const float scale = std::clamp(f.quality.renderScale, 0.1f, 1.0f);
  const int sw = std::max(1, static_cast<int>(std::lround(w * scale)));
  const int sh = std::max(1, static_cast<int>(std::lround(h * scale)));
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // A software rasterizer keeps every sample in the process's own memory (4x at 1280x720:
  // 26 MB) and rounds 2x up to 4x: the multisampled levels draw one sample there.
  const int samples = m.software ? 0 : std::min(f.quality.antiAliasing, static_cast<int>(maxSamples));
  stats_.softwareLimits = m.software;
  stats_.sceneWidth = sw;
  stats_.sceneHeight = sh;
  stats_.samples = samples > 1 ? samples : 0;
  // The scene's shaders write display colours, the post-processing done in place: at full
  // size without multisampling straight into the final image; otherwise into an image of
  // their own that a blit resolves and scales up (its grain then has the scene's pixels).
  // No full-screen shaded pass either way.
  const bool fullSize = sw == w && sh == h;
  const bool direct = fullSize && stats_.samples == 0;
  const bool postInScene = f.post.enabled;
  m.outputMode = postInScene ? kOutputPost : kOutputGamma;
  m.displayGamma = 1.0f / (2.2f * std::max(f.gamma, 0.01f));
  m.outputWidth = sw;
  m.outputHeight = sh;
  stats_.composite = !direct;

  const CameraItem* mainCam = nullptr;
  for (const auto& c : f.cameras)
    if (c.main) mainCam = &c;
  if (!mainCam && !f.cameras.empty()) mainCam = &f.cameras.front();

  m.frame = &f;
  m.current = -1;
  m.Mark();
  // The first frame under a cover is still drawn: it builds the scene's shaders, textures and
  // meshes while nobody sees them, not on the frame the cover starts to fade.
  const bool covered = UiHidesScene(f.ui, w, h);
  const bool hidden = covered && m.drawnUnderCover;
  m.drawnUnderCover = covered;
  stats_.sceneHiddenByUi = hidden;
  if (hidden) mainCam = nullptr;  // no shadows to draw for it either
  m.ShadowPass(f, mainCam, stats_);
  if (m.software) glFlush();
  stats_.shadowMs = m.Mark();
  stats_.shadows = m.shadowsOn;
  stats_.shadowMapSize = m.shadowsOn ? m.shadowSize : 0;
  stats_.shadowRedraws = m.shadowRedraws;
  stats_.shadowPatchTexels = m.patchWidth * m.patchHeight;
  m.PrepareLights(f);
  // The filter goes by the level's map, so a map held smaller on a software rasterizer keeps
  // the level's soft edges.
  m.baseVariant = (postInScene ? kVariantPost : kVariantGamma) | (f.quality.shadowMapSize >= 2048 ? kVariantSoft : 0) |
                  (f.quality.shadowMapSize >= 4096 ? kVariantWide : 0) |
                  (f.quality.pixelLighting ? 0 : kVariantVertex);
  m.TrimRefined();

  // With depth always: the same image may be drawn into directly at another level. Not
  // needed at all while the window is the final image.
  if (!m.toWindow) m.output.Ensure(w, h, 0, true, GL_RGBA8);
  else m.output.Release();
  const GLuint finalFbo = m.toWindow ? 0 : m.output.fbo;
  m.lastToWindow = m.toWindow;
  m.lastWidth = w;
  m.lastHeight = h;
  if (!direct) {
    m.scene.Ensure(sw, sh, stats_.samples, true);
    if (stats_.samples) stats_.samples = m.scene.grantedSamples;
    if (stats_.samples && !fullSize) m.resolve.Ensure(sw, sh, 0, false);
    else m.resolve.Release();
  } else {
    // Not needed at this quality: give the memory back.
    m.scene.Release();
    m.resolve.Release();
  }

  glBindFramebuffer(GL_FRAMEBUFFER, direct ? finalFbo : m.scene.fbo);
  glViewport(0, 0, sw, sh);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  // Clear colours go through the same grade and gamma as the shaded pixels (all but the
  // vignette and the grain, which only the sky's triangle gets).
  const auto encoded = [&m, &f, postInScene](Color c) {
    float v[3] = {c.r, c.g, c.b};
    if (postInScene) {
      const PostItem& p = f.post;
      const float tint[3] = {p.tint.r, p.tint.g, p.tint.b};
      for (int i = 0; i < 3; ++i) v[i] *= p.exposure * tint[i];
      const float l = 0.2126f * v[0] + 0.7152f * v[1] + 0.0722f * v[2];
      for (float& x : v) x = std::clamp((std::pow(std::max(l + (x - l) * p.saturation, 0.0f), m.displayGamma) - 0.5f) * p.contrast + 0.5f, 0.0f, 1.0f);
    } else {
      for (float& x : v) x = std::pow(std::clamp(x, 0.0f, 1.0f), m.displayGamma);
    }
    return Color(v[0], v[1], v[2], c.a);
  };
  const Color sky = f.settings.skyColor;
  const Color skyOut = encoded(sky);
  glClearColor(skyOut.r, skyOut.g, skyOut.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, m.shadowsOn ? m.shadowTexture : 0);
  for (const auto& cam : f.cameras) {
    if (hidden) break;
    if (cam.clearDepthOnly) {
      glClear(GL_DEPTH_BUFFER_BIT);
    } else {
      const Color cc = encoded(cam.clearColor.a > 0 ? cam.clearColor : sky);
      glClearColor(cc.r, cc.g, cc.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    const Mat4 viewProj = cam.projection * cam.view;
    ++m.passStamp;
    m.passCam = &cam;
    m.passViewProj = viewProj;
    glDisable(GL_BLEND);
    m.transparent.clear();
    m.opaque.clear();
    const Frustum frustum(viewProj);
    for (const auto& d : f.draws) {
      if (!cam.cullingMask.Contains(d.layer) || (cam.main && d.roomHidden)) continue;
      Vec3 p;
      float radius;
      WorldSphere(d, m.Mesh(d.mesh), p, radius);
      if (!frustum.SphereVisible(p, radius)) continue;
      const float key = Dot(p - cam.position, cam.forward);
      (d.color.a < 0.99f ? m.transparent : m.opaque).push_back({key, &d});
    }
    // Near first, so the depth test rejects hidden pixels before they are shaded; the
    // see-through ones far first, so they blend over each other properly.
    // Ties keep the gathered order, so leaving some draws out never reorders coplanar ones.
    std::sort(m.opaque.begin(), m.opaque.end(),
              [](const auto& a, const auto& b) { return a.first < b.first || (a.first == b.first && a.second < b.second); });
    std::sort(m.transparent.begin(), m.transparent.end(),
              [](const auto& a, const auto& b) { return a.first > b.first || (a.first == b.first && a.second < b.second); });
    // A software rasterizer starts on a frame's pixels only when its commands are flushed: handing
    // them over in parts lets its threads shade the first draws while the rest are set up.
    // What lies in rooms seen through a doorway is drawn only inside the doorway's outline on
    // screen: a wall hides the rest anyway, and the rasterizer need not walk it.
    bool clipping = false;
    int clipBox[4] = {0, 0, sw, sh};
    const auto clipTo = [&](const DrawItem& d) {
      const ViewRect& r = d.seenThrough;
      if (!cam.main || r.Whole()) {
        if (clipping) glDisable(GL_SCISSOR_TEST);
        clipping = false;
        return;
      }
      // A pixel more each way: the outline's edges are exact, the pixel centres are not.
      const int box[4] = {std::clamp(static_cast<int>(std::floor((r.x0 + 1) * 0.5f * sw)) - 1, 0, sw),
                          std::clamp(static_cast<int>(std::floor((r.y0 + 1) * 0.5f * sh)) - 1, 0, sh),
                          std::clamp(static_cast<int>(std::ceil((r.x1 + 1) * 0.5f * sw)) + 1, 0, sw),
                          std::clamp(static_cast<int>(std::ceil((r.y1 + 1) * 0.5f * sh)) + 1, 0, sh)};
      if (!clipping) glEnable(GL_SCISSOR_TEST);
      if (!clipping || !std::equal(box, box + 4, clipBox)) glScissor(box[0], box[1], box[2] - box[0], box[3] - box[1]);
      std::copy(box, box + 4, clipBox);
      clipping = true;
    };
    const auto stopClipping = [&clipping]() {
      if (clipping) glDisable(GL_SCISSOR_TEST);
      clipping = false;
    };
    int drawn = 0;
    for (const auto& [key, d] : m.opaque) {
      clipTo(*d);
      m.DrawMesh(*d, stats_);
      if (m.software && ++drawn % kFlushEvery == 0) glFlush();
    }
    stopClipping();
    // With the post-processing in the shaders the sky needs it too: a triangle at the far
    // plane, shaded only where nothing was drawn. Its depth test alone costs the software
    // rasterizer a pass over the whole image, so it is left out when the rooms hide the sky.
    if (postInScene && !cam.clearDepthOnly && !(cam.main && f.skyHidden)) {
      const Color c = cam.clearColor.a > 0 ? cam.clearColor : sky;
      m.colorVerts.clear();
      const float corners[3][2] = {{-1, -1}, {3, -1}, {-1, 3}};
      for (const auto& p : corners) m.colorVerts.push_back({p[0], p[1], 1, c.r, c.g, c.b, 1, 0, 0});
      glDepthMask(GL_FALSE);
      m.DrawColorVerts(Mat4::Identity(), GL_TRIANGLES, false);
      ++stats_.drawCalls;
      glDepthMask(GL_TRUE);
    }
    if (!m.transparent.empty()) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      for (const auto& [key, d] : m.transparent) {
        clipTo(*d);
        m.DrawMesh(*d, stats_);
      }
      stopClipping();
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

  stats_.sceneMs = m.Mark();
  glViewport(0, 0, w, h);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  if (!direct) {
    // Resolve the samples, then scale up to the final size (at full size the resolve is the copy).
    GLuint source = m.scene.fbo;
    if (stats_.samples && !fullSize) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, m.scene.fbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m.resolve.fbo);
      glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      source = m.resolve.fbo;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, finalFbo);
    glBlitFramebuffer(0, 0, sw, sh, 0, 0, w, h, GL_COLOR_BUFFER_BIT, sw == w && sh == h ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, finalFbo);
    stats_.compositeMs = m.Mark();
  }

  // The UI over everything, in its own colours.
  if (f.ui && !f.ui->batches.empty() && !f.ui->vertices.empty()) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(m.uiProgram);
    m.current = -1;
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
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  stats_.uiMs = m.Mark();
  m.frame = nullptr;
  GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    static int reported = 0;
    if (reported++ < 5) Log::Warning("render: OpenGL error " + std::to_string(err));
  }
}

void GlRenderer::Present(int windowWidth, int windowHeight) {
  Impl& m = *impl_;
  // Drawn into the window already.
  if (m.lastToWindow || !m.output.fbo) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m.output.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, m.output.width, m.output.height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                    GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GlRenderer::ReadOutput(Bitmap& out) {
  Impl& m = *impl_;
  // The window's back buffer holds the frame until it is swapped.
  const GLuint fbo = m.lastToWindow ? 0 : m.output.fbo;
  const int w = m.lastToWindow ? m.lastWidth : m.output.width, h = m.lastToWindow ? m.lastHeight : m.output.height;
  if (!m.lastToWindow && !m.output.fbo) return false;
  if (w <= 0 || h <= 0) return false;
  out.Resize(w, h);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  if (m.lastToWindow) glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return glGetError() == GL_NO_ERROR;
}

}  // namespace Platform
