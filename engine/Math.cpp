/*
 * Does the vector, colour, quaternion, matrix and scalar maths. Angles are degrees at the
 * interface and radians only inside; matrices are column-major, with the translation in m[12] to
 * m[14]. Small-length checks give zero vectors and quaternions a fixed result instead of a
 * division by zero. LookRotation falls back on FromToRotation, which uses AngleAxis for opposite
 * directions, and the angle helpers in Mathf rest on Repeat.
 */
#include "engine/Math.h"

#include <cctype>
#include <cstring>

namespace engine {

float Vec2::Angle(Vec2 a, Vec2 b) {
  float denom = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
  if (denom < 1e-15f) return 0;
  // Rounding can push the cosine just past 1, where acos gives NaN, hence the clamp.
  return std::acos(Mathf::Clamp(Dot(a, b) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

float Vec2::SignedAngle(Vec2 a, Vec2 b) {
  float unsignedAngle = Angle(a, b);
  // Positive when b is counter-clockwise from a with y up: (1,0) to (0,1) is +90, the reverse is
  // -90. Opposite vectors give +180.
  float sign = (a.x * b.y - a.y * b.x) >= 0 ? 1.0f : -1.0f;
  return unsignedAngle * sign;
}

Vec3 Vec3::MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
  Vec3 d = target - current;
  float dist = d.magnitude();
  // Returning target itself prevents overshoot. A negative maxDelta moves away from target, and
  // then only the second test prevents a division by zero.
  if (dist <= maxDelta || dist < 1e-9f) return target;
  return current + d / dist * maxDelta;
}

float Vec3::Angle(const Vec3& a, const Vec3& b) {
  float denom = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
  if (denom < 1e-15f) return 0;
  return std::acos(Mathf::Clamp(Dot(a, b) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

// Takes six or eight hex digits after the #; with six, alpha stays 255. #FF8000 gives 255, 128, 0,
// or about (1, 0.502, 0, 1). out is written only on success.
bool Color::FromHex(const char* text, Color& out) {
  if (!text || text[0] != '#') return false;
  size_t n = std::strlen(text + 1);
  if (n != 6 && n != 8) return false;
  unsigned v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < n / 2; ++i) {
    unsigned byte = 0;
    for (int k = 0; k < 2; ++k) {
      char c = text[1 + i * 2 + k];
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else return false;
      byte = byte * 16 + static_cast<unsigned>(d);
    }
    v[i] = byte;
  }
  out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
  return true;
}

Vec3 Quat::operator*(const Vec3& v) const {
  // v' = q v q*, expanded.
  float x2 = x * 2, y2 = y * 2, z2 = z * 2;
  float xx = x * x2, yy = y * y2, zz = z * z2;
  float xy = x * y2, xz = x * z2, yz = y * z2;
  float wx = w * x2, wy = w * y2, wz = w * z2;
  return {(1 - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
          (xy + wz) * v.x + (1 - (xx + zz)) * v.y + (yz - wx) * v.z,
          (xz - wy) * v.x + (yz + wx) * v.y + (1 - (xx + yy)) * v.z};
}

Quat Quat::normalized() const {
  float m = std::sqrt(x * x + y * y + z * z + w * w);
  if (m < 1e-12f) return identity();
  return {x / m, y / m, z / m, w / m};
}

// Conjugate over squared length, so it also inverts quaternions that aren't unit length.
Quat Quat::inverse() const {
  float n = x * x + y * y + z * z + w * w;
  if (n < 1e-12f) return identity();
  return {-x / n, -y / n, -z / n, w / n};
}

Quat Quat::AngleAxis(float degrees, const Vec3& axis) {
  Vec3 a = axis.normalized();
  if (a.sqrMagnitude() < 1e-12f) return identity();
  float h = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(h);
  return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

Quat Quat::Euler(float ex, float ey, float ez) {
  // z first, then x, then y.
  return AngleAxis(ey, Vec3::up()) * AngleAxis(ex, Vec3::right()) * AngleAxis(ez, Vec3::forward());
}

static float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  // fmod keeps the sign, so -30 stays -30 and becomes 330 here.
  if (r < 0) r += 360.0f;
  // A tiny negative such as -1e-9 plus 360 rounds to 360.0f, which has to become 0.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

Vec3 Quat::eulerAngles() const {
  Quat q = normalized();
  // Rotation matrix elements needed for the y*x*z decomposition.
  float r02 = 2 * (q.x * q.z + q.w * q.y);
  float r12 = 2 * (q.y * q.z - q.w * q.x);
  float r22 = 1 - 2 * (q.x * q.x + q.y * q.y);
  float r10 = 2 * (q.x * q.y + q.w * q.z);
  float r11 = 1 - 2 * (q.x * q.x + q.z * q.z);
  float r00 = 1 - 2 * (q.y * q.y + q.z * q.z);
  float r20 = 2 * (q.x * q.z - q.w * q.y);
  float sx = Mathf::Clamp(-r12, -1.0f, 1.0f);
  float ax = std::asin(sx);
  float ay, az;
  // Close to 90 degrees of pitch either way, y and z turn about the same line and can't be told
  // apart, so z is set to 0 and y takes the whole turn. The limit 0.99999 is about 89.7 degrees.
  if (std::fabs(sx) < 0.99999f) {
    ay = std::atan2(r02, r22);
    az = std::atan2(r10, r11);
  } else {
    az = 0;
    ay = std::atan2(-r20, r00);
  }
  return {Wrap360(ax * kRad2Deg), Wrap360(ay * kRad2Deg), Wrap360(az * kRad2Deg)};
}

Quat Quat::FromToRotation(const Vec3& from, const Vec3& to) {
  Vec3 f = from.normalized(), t = to.normalized();
  if (f.sqrMagnitude() < 1e-12f || t.sqrMagnitude() < 1e-12f) return identity();
  float d = Vec3::Dot(f, t);
  if (d >= 1.0f - 1e-6f) return identity();
  // Opposite directions have a zero cross product, so any perpendicular axis will do. up replaces
  // right when f itself lies along right.
  if (d <= -1.0f + 1e-6f) {
    Vec3 axis = Vec3::Cross(Vec3::right(), f);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vec3::Cross(Vec3::up(), f);
    return AngleAxis(180.0f, axis);
  }
  Vec3 c = Vec3::Cross(f, t);
  // The cross product and 1 + d are in the ratio of sine to cosine of the half angle. A 90 degree
  // turn gives length 1 and w = 1, normalised to 0.707 each, a half angle of 45.
  return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quat Quat::LookRotation(const Vec3& forward, const Vec3& up) {
  Vec3 f = forward.normalized();
  if (f.sqrMagnitude() < 1e-12f) return identity();
  Vec3 r = Vec3::Cross(up, f).normalized();
  // With up parallel to forward the roll is undefined, so the shortest turn is used.
  if (r.sqrMagnitude() < 1e-12f) return FromToRotation(Vec3::forward(), f);
  Vec3 u = Vec3::Cross(f, r);
  // Matrix columns r, u, f to quaternion.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float tr = m00 + m11 + m22;
  Quat q;
  // Each branch divides by four times one component, chosen to be well away from zero. For the
  // identity, tr is 3, s is 4 and w comes out as 1.
  if (tr > 0) {
    float s = std::sqrt(tr + 1.0f) * 2;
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
  return q.normalized();
}

Quat Quat::Slerp(const Quat& a, const Quat& bIn, float t) {
  t = Mathf::Clamp01(t);
  Quat b = bIn;
  float d = Dot(a, b);
  // q and -q are the same rotation; flipping one makes the blend take the shorter way round.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // sin(th) is nearly zero here and would make the weights unstable, while a normalised Lerp is
  // almost the same.
  if (d > 0.9995f) return Lerp(a, b, t);
  float th = std::acos(d);
  float s = std::sin(th);
  float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

Quat Quat::Lerp(const Quat& a, const Quat& bIn, float t) {
  t = Mathf::Clamp01(t);
  Quat b = bIn;
  if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
      .normalized();
}

float Quat::Angle(const Quat& a, const Quat& b) {
  float d = std::fabs(Dot(a.normalized(), b.normalized()));
  // Differences below about 0.16 degrees count as 0, so RotateTowards snaps to its goal and
  // doesn't divide by zero.
  if (d > 1.0f - 1e-6f) return 0;
  return 2.0f * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

Quat Quat::RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

// Each rotation column carries one scale factor, so points are scaled, then rotated, then moved.
// The rotation must be unit length.
Mat4 Mat4::TRS(const Vec3& t, const Quat& rIn, const Vec3& s) {
  Quat r = rIn;
  float x2 = r.x * 2, y2 = r.y * 2, z2 = r.z * 2;
  float xx = r.x * x2, yy = r.y * y2, zz = r.z * z2;
  float xy = r.x * y2, xz = r.x * z2, yz = r.y * z2;
  float wx = r.w * x2, wy = r.w * y2, wz = r.w * z2;
  Mat4 o;
  o.m[0] = (1 - (yy + zz)) * s.x; o.m[1] = (xy + wz) * s.x; o.m[2] = (xz - wy) * s.x; o.m[3] = 0;
  o.m[4] = (xy - wz) * s.y; o.m[5] = (1 - (xx + zz)) * s.y; o.m[6] = (yz + wx) * s.y; o.m[7] = 0;
  o.m[8] = (xz + wy) * s.z; o.m[9] = (yz - wx) * s.z; o.m[10] = (1 - (xx + yy)) * s.z; o.m[11] = 0;
  o.m[12] = t.x; o.m[13] = t.y; o.m[14] = t.z; o.m[15] = 1;
  return o;
}

// The product applies b first, then this matrix.
Mat4 Mat4::operator*(const Mat4& b) const {
  Mat4 o;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      float v = 0;
      for (int k = 0; k < 4; ++k) v += m[k * 4 + r] * b.m[c * 4 + k];
      o.m[c * 4 + r] = v;
    }
  return o;
}

Vec3 Mat4::MultiplyPoint(const Vec3& p) const {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vec3 Mat4::MultiplyVector(const Vec3& v) const {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
          m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Mat4 Mat4::inverse() const {
  // General affine inverse: invert the 3x3 part, then the translation.
  const float a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6], i = m[10];
  float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  float det = a * A + b * B + c * C;
  Mat4 o;
  // A uniform scale of 1e-7 has a determinant of 1e-21 and already counts as singular; the result
  // is then a default-constructed Mat4.
  if (std::fabs(det) < 1e-20f) return o;
  float inv = 1.0f / det;
  o.m[0] = A * inv; o.m[4] = -(b * i - c * h) * inv; o.m[8] = (b * f - c * e) * inv;
  o.m[1] = B * inv; o.m[5] = (a * i - c * g) * inv; o.m[9] = -(a * f - c * d) * inv;
  o.m[2] = C * inv; o.m[6] = -(a * h - b * g) * inv; o.m[10] = (a * e - b * d) * inv;
  Vec3 t{m[12], m[13], m[14]};
  // The new translation is minus the inverted 3x3 part times the old one: scale 2 with translation
  // (4,0,0) gives (-2,0,0).
  Vec3 it = o.MultiplyVector(t);
  o.m[12] = -it.x; o.m[13] = -it.y; o.m[14] = -it.z;
  return o;
}

namespace Mathf {

float Repeat(float t, float length) {
  if (length == 0) return 0;
  // floor rounds down, so negatives wrap upwards: Repeat(-30, 360) is -30 + 360 = 330.
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
  t = Repeat(t, length * 2);
  // A triangle wave with period 2 * length: t = 5 and length = 3 give 3 - |5 - 3| = 1.
  return length - std::fabs(t - length);
}

float DeltaAngle(float current, float target) {
  // From 350 to 10, -340 wraps to 20; from 10 to 350, 340 becomes -20 below. The turn is thus the
  // shorter one.
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
  float d = DeltaAngle(current, target);
  if (-maxDelta < d && d < maxDelta) return target;
  // Heads for the unwrapped goal: 350 towards 10 by 5 aims at 370 and gives 355. The result can
  // therefore pass 360.
  return MoveTowards(current, current + d, maxDelta);
}

float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

// Follows target like a critically damped spring. velocity is input and output, so the caller must
// keep it between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  float maxChange = maxSpeed * smoothTime;
  // Limiting the distance limits the speed. target is shifted to match, so originalTo keeps the
  // real goal for the overshoot test.
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // Both sides agree once the goal is passed: going from 0 to 10, an output of 10.2 makes both
  // true, and 10 is returned.
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    output = originalTo;
    velocity = (output - originalTo) / deltaTime;
  }
  return output;
}

// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
float Round(float f) { return std::nearbyint(f); }
int RoundToInt(float f) { return static_cast<int>(std::nearbyint(f)); }

}  // namespace Mathf
}  // namespace engine
