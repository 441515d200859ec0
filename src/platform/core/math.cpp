/*
 * Does the vector, quaternion, matrix and smoothing arithmetic. Angles are degrees at the
 * interface and radians only inside. In a product of quaternions or matrices the right-hand factor
 * acts first, and matrices are stored as m[column][row]. Near-zero lengths are caught before
 * dividing, so degenerate input gets a chosen answer and not NaN. SmoothDamp keeps its state in
 * the caller's velocity, which must be passed back on the next step.
 */
#include "platform/core/math.h"

#include <cstdio>
#include <cstdlib>

namespace Platform {

Vec3 Vec3::Normalized() const {
  float len = Length();
  // Callers test for this zero vector: LookRotation uses it to detect a missing direction.
  if (len < 1e-8f) return {0, 0, 0};
  return *this / len;
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
  Vec3 d = target - current;
  float len = d.Length();
  // Also prevents overshoot: 3 units away with a maxDelta of 5 lands exactly on target. A negative
  // maxDelta moves away from it.
  if (len <= maxDelta || len < 1e-8f) return target;
  return current + d / len * maxDelta;
}

float AngleBetween(Vec3 from, Vec3 to) {
  float denom = std::sqrt(from.SqrLength() * to.SqrLength());
  // A zero-length vector has no direction; the angle is then 0.
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the cosine of parallel vectors just past 1, where acos returns NaN.
  float c = Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(c) * kRad2Deg;
}

Vec3 ProjectOnPlane(Vec3 v, Vec3 normal) {
  float sq = normal.SqrLength();
  if (sq < 1e-12f) return v;
  // Dividing by the squared length means normal need not be a unit vector: (1,2,3) on normal
  // (0,2,0) gives 4 / 4 = 1, so the result is (1,0,3).
  return v - normal * (Dot(v, normal) / sq);
}

Color Lerp(Color a, Color b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = axis.Normalized();
  // A quaternion holds half the angle: 90 degrees about (0,1,0) is (0, 0.7071, 0, 0.7071).
  float h = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(h);
  return Quat{n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::Euler(float pitchX, float yawY, float rollZ) {
  Quat yaw = AngleAxis(yawY, Vec3::Up());
  Quat pitch = AngleAxis(pitchX, Vec3::Right());
  Quat roll = AngleAxis(rollZ, Vec3::Forward());
  // Roll acts first, then pitch, then yaw. ToEuler takes the angles apart on this order, so the
  // two must change together.
  return (yaw * pitch * roll).Normalized();
}

static float Wrap360(float deg) {
  // fmod keeps the sign of its input, so -90 stays -90 and needs the added turn to become 270.
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  // Keep values like 359.99997 from reading as a full turn.
  if (r >= 360.0f - 1e-4f) r = 0.0f;
  return r;
}

Vec3 Quat::ToEuler() const {
  // Rotation matrix of q = yaw * pitch * roll; row 1 column 2 is -sin(pitch).
  float xx = x * x, yy = y * y, zz = z * z;
  float xy = x * y, xz = x * z, yz = y * z, wx = w * x, wy = w * y, wz = w * z;
  float m02 = 2 * (xz + wy);
  float m10 = 2 * (xy + wz);
  float m11 = 1 - 2 * (xx + zz);
  float m12 = 2 * (yz - wx);
  float m22 = 1 - 2 * (xx + yy);
  float m00 = 1 - 2 * (yy + zz);
  float m20 = 2 * (xz - wy);
  // Rounding may take the sine slightly out of range, and asin would then return NaN.
  float sp = Clamp(-m12, -1.0f, 1.0f);
  float pitch = std::asin(sp);
  float yaw, roll;
  // Within about 0.26 degrees of vertical, the terms both atan2 calls use shrink towards zero, and
  // yaw and roll turn about the same axis, so they cannot be told apart.
  if (std::fabs(sp) < 0.99999f) {
    yaw = std::atan2(m02, m22);
    roll = std::atan2(m10, m11);
  } else {
    // Looking straight up or down: put all the turn into yaw.
    yaw = std::atan2(-m20, m00);
    roll = 0;
  }
  // Angles come out in [0, 360), so a pitch of -30 reads as 330.
  return {Wrap360(pitch * kRad2Deg), Wrap360(yaw * kRad2Deg), Wrap360(roll * kRad2Deg)};
}

Quat Quat::Normalized() const {
  float len = std::sqrt(x * x + y * y + z * z + w * w);
  // An all-zero quaternion is no rotation at all; identity stands in for it.
  if (len < 1e-12f) return Identity();
  return {x / len, y / len, z / len, w / len};
}

// The result applies o first and then this quaternion; swapping the factors gives a different
// rotation in general.
Quat Quat::operator*(Quat o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Computes v + 2w(u x v) + 2u x (u x v), which equals q v q^-1 without building a matrix. It holds
// only for a unit quaternion.
Vec3 Quat::operator*(Vec3 v) const {
  Vec3 u{x, y, z};
  Vec3 t = Cross(u, v) * 2.0f;
  return v + t * w + Cross(u, t);
}

// Builds right and up axes around forward, then converts that matrix to a quaternion. up is only a
// hint: it need not be unit length or perpendicular to forward.
Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.Normalized();
  if (f.SqrLength() < 1e-12f) return Identity();
  Vec3 r = Cross(up, f);
  if (r.SqrLength() < 1e-12f) {
    // Forward parallel to up: any right axis will do.
    r = Cross(Vec3::Forward(), f);
    // forward may itself lie along Vec3::Forward(), which makes the first substitute zero as well.
    if (r.SqrLength() < 1e-12f) r = Cross(Vec3::Right(), f);
  }
  r = r.Normalized();
  Vec3 u = Cross(f, r);
  // Columns r, u, f form the rotation matrix.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quat q;
  // Each branch solves first for a component that is large enough to divide by; s is four times
  // that component. With no rotation the trace is 3, s is 4 and w is 1. Half a turn about y has
  // trace -1 and goes to the m11 branch, where y becomes 1.
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

Quat Quat::FromTo(Vec3 from, Vec3 to) {
  Vec3 a = from.Normalized(), b = to.Normalized();
  float d = Dot(a, b);
  if (d > 0.999999f) return Identity();
  // For opposite vectors the cross product vanishes, so half a turn about some perpendicular axis
  // is used. Right serves unless a lies along it, then Up.
  if (d < -0.999999f) {
    Vec3 axis = Cross(Vec3::Right(), a);
    if (axis.SqrLength() < 1e-6f) axis = Cross(Vec3::Up(), a);
    return AngleAxis(180.0f, axis);
  }
  // The cross product has length sin(angle) and 1 + d is 1 + cos(angle); normalized, these are the
  // sine and cosine of the half angle. At 90 degrees both are 1 and become 0.7071.
  Vec3 c = Cross(a, b);
  return Quat{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

float AngleBetween(Quat a, Quat b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped.
  float d = std::fabs(Dot(a, b));
  if (d > 1.0f) d = 1.0f;
  // The arc between quaternions is half the rotation: a dot of 0.7071 is 45 degrees there and 90
  // degrees here. The cut-off makes nearly equal rotations read as exactly 0.
  return d > 0.9999999f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quat Slerp(Quat a, Quat b, float t) {
  t = Clamp01(t);
  float d = Dot(a, b);
  // Negating b leaves its rotation unchanged but makes the blend take the shorter way round.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Below about 1.8 degrees of arc sin(theta) gets too small to divide by well, and a straight
  // blend is almost identical.
  if (d > 0.9995f) {
    return Quat{Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t), Lerp(a.w, b.w, t)}.Normalized();
  }
  float theta = std::acos(d);
  float s = std::sin(theta);
  float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.Normalized();
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
  float angle = AngleBetween(from, to);
  // Avoids dividing by zero below.
  if (angle < 1e-6f) return to;
  // The step becomes a fraction of the whole angle: 30 of 90 degrees is t = 1/3. The cap at 1
  // prevents overshoot, and Slerp clamps a negative step to 0.
  return Slerp(from, to, std::fmin(1.0f, maxDegrees / angle));
}

// Scales first, then rotates, then translates: the first three columns are the scaled axes after
// rotation, the last is the position.
Mat4 Mat4::TRS(Vec3 t, Quat r, Vec3 s) {
  Mat4 out;
  Vec3 cx = r * Vec3{s.x, 0, 0};
  Vec3 cy = r * Vec3{0, s.y, 0};
  Vec3 cz = r * Vec3{0, 0, s.z};
  out.m[0][0] = cx.x; out.m[0][1] = cx.y; out.m[0][2] = cx.z; out.m[0][3] = 0;
  out.m[1][0] = cy.x; out.m[1][1] = cy.y; out.m[1][2] = cy.z; out.m[1][3] = 0;
  out.m[2][0] = cz.x; out.m[2][1] = cz.y; out.m[2][2] = cz.z; out.m[2][3] = 0;
  out.m[3][0] = t.x; out.m[3][1] = t.y; out.m[3][2] = t.z; out.m[3][3] = 1;
  return out;
}

// Depth maps near to -1 and far to +1 after the divide by w. With near 1 and far 3 the two depth
// terms are 2 and -3, so z = 1 gives -1 / 1 and z = 3 gives 3 / 3. aspect must not be zero and
// nearZ must differ from farZ.
Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
  Mat4 p;
  float f = 1.0f / std::tan(fovYDegrees * kDeg2Rad * 0.5f);
  for (auto& col : p.m)
    for (float& v : col) v = 0;
  // View space looks down +Z; clip w = +z.
  p.m[0][0] = f / aspect;
  p.m[1][1] = f;
  p.m[2][2] = (farZ + nearZ) / (farZ - nearZ);
  p.m[2][3] = 1.0f;
  p.m[3][2] = -2.0f * farZ * nearZ / (farZ - nearZ);
  return p;
}

// Maps each range onto -1 to 1: for l = 0 and r = 10, x is scaled by 0.2 and shifted by -1. Only
// these six entries are set; the others keep the values a default Mat4 has.
Mat4 Mat4::Orthographic(float l, float r, float b, float t, float n, float f) {
  Mat4 p;
  p.m[0][0] = 2 / (r - l);
  p.m[1][1] = 2 / (t - b);
  p.m[2][2] = 2 / (f - n);
  p.m[3][0] = -(r + l) / (r - l);
  p.m[3][1] = -(t + b) / (t - b);
  p.m[3][2] = -(f + n) / (f - n);
  return p;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 out;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      // Row r of the left matrix times column c of the right one, so the product applies o first.
      float s = 0;
      for (int k = 0; k < 4; ++k) s += m[k][r] * o.m[c][k];
      out.m[c][r] = s;
    }
  return out;
}

Vec4 Mat4::operator*(Vec4 v) const {
  return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z + m[3][0] * v.w,
          m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z + m[3][1] * v.w,
          m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z + m[3][2] * v.w,
          m[0][3] * v.x + m[1][3] * v.y + m[2][3] * v.z + m[3][3] * v.w};
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
  Vec4 r = *this * Vec4{p, 1.0f};
  // Only a projective matrix needs the divide. A w near zero has no finite point, so the undivided
  // value is returned.
  if (std::fabs(r.w - 1.0f) > 1e-7f && std::fabs(r.w) > 1e-12f) return r.xyz() / r.w;
  return r.xyz();
}

// w = 0 cancels the translation column, so directions and offsets turn and scale but do not move.
Vec3 Mat4::MultiplyVector(Vec3 v) const { return (*this * Vec4{v, 0.0f}).xyz(); }

// Fills inv with the cofactors, already transposed, then divides by the determinant. Input and
// output use the same flat element order, so the indices must be changed together.
Mat4 Mat4::Inverse() const {
  const float* a = Data();
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Reuses four cofactors computed above instead of expanding the determinant afresh.
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Mat4 out;
  // A matrix this close to singular yields a default Mat4, with no other sign of failure. The
  // limit is absolute: a uniform scale of 1e-7 has determinant 1e-21 and falls under it.
  if (std::fabs(det) < 1e-20f) return out;
  float invDet = 1.0f / det;
  float* o = &out.m[0][0];
  for (int i = 0; i < 16; ++i) o[i] = inv[i] * invDet;
  return out;
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

// The shortest signed turn, in (-180, 180]: from 350 to 10 the difference -340 becomes 20, and
// from 10 to 350 the 340 becomes -20.
float DeltaAngle(float current, float target) {
  float d = std::fmod(target - current, 360.0f);
  if (d < 0) d += 360.0f;
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
  // Keeps omega finite when smoothTime is zero or negative.
  smoothTime = std::fmax(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float original = target;
  float maxChange = maxSpeed * smoothTime;
  // Limiting the distance limits the speed: maxSpeed 10 with smoothTime 0.5 chases a point at most
  // 5 away. The real target stays in original for the checks below.
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // No overshoot: stop at the target when we would cross it.
  if ((original - current > 0.0f) == (out > original)) {
    // out now equals original, so the velocity comes out as 0 for either value of deltaTime.
    out = original;
    velocity = deltaTime > 0 ? (out - original) / deltaTime : 0.0f;
  }
  // Float steps stall a hair short of the target (1.99999988 for 2): close enough is there, so
  // callers that wait for the exact target are not left waiting.
  if (std::fabs(original - out) <= 1e-6f * std::fmax(1.0f, std::fabs(original))) {
    out = original;
    velocity = 0.0f;
  }
  return out;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed) {
  smoothTime = std::fmax(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vec3 change = current - target;
  Vec3 original = target;
  float maxChange = maxSpeed * smoothTime;
  float len = change.Length();
  // Shortens the whole vector, not each axis, so the direction of travel is kept.
  if (len > maxChange) change = change / len * maxChange;
  target = current - change;
  Vec3 temp = (velocity + change * omega) * deltaTime;
  velocity = (velocity - temp * omega) * e;
  Vec3 out = target + (change + temp) * e;
  // A positive dot product means out lies beyond the target as seen from current. The second test
  // ends the tiny steps that would never quite arrive.
  if (Dot(original - current, out - original) > 0 ||
      (out - original).Length() <= 1e-6f * std::fmax(1.0f, original.Length())) {
    out = original;
    velocity = {0, 0, 0};
  }
  return out;
}

std::string FormatShortest(float v) {
  // Negative zero compares equal too, so it is written without a sign.
  if (v == 0.0f) return "0";
  char buf[64];
  float mag = std::fabs(v);
  if (std::isfinite(v) && mag >= 1e-5f && mag < 1e9f) {
    // Plain decimals, as few as read back as the same float.
    for (int decimals = 0; decimals <= 12; ++decimals) {
      // 0.5 fails with no decimals and returns "0.5" with one. A small value that needs more than
      // 12 decimals falls through to the loop below.
      std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
      if (std::strtof(buf, nullptr) == v) return buf;
    }
  }
  // The fewest significant digits that read back as the same float.
  for (int prec = 1; prec <= 9; ++prec) {
    std::snprintf(buf, sizeof buf, "%.*g", prec, static_cast<double>(v));
    // Nine significant digits are enough for a finite float. NaN never equals itself, so for it
    // the loop runs out and the last text is returned.
    if (std::strtof(buf, nullptr) == v) break;
  }
  return buf;
}

std::string FormatFixed4(float v) {
  // Room for the largest float: a sign, 39 digits, the point, 4 decimals and the terminator make
  // 46.
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(v));
  return buf;
}

}  // namespace Platform
