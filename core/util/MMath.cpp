/*
 * Finds the nearest point on a segment, builds the point-to-segment distance on it, and computes
 * triangle areas from side lengths.
 */
#include "core/util/MMath.h"

#include <cmath>
#include <limits>

namespace {
float Dot(engine::Vec3 a, engine::Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
}  // namespace

engine::Vec3 MMath::ProjectOnSegment(engine::Vec3 a, engine::Vec3 b, engine::Vec3 p) {
  engine::Vec3 ab = b - a;
  float len2 = Dot(ab, ab);
  // Keeps the division below from meeting a zero length.
  if (len2 < std::numeric_limits<float>::epsilon()) return a;
  // Positive when p lies beyond the a end; the next test does the same for b.
  if (Dot(a - b, p - a) > 0) return a;
  if (Dot(ab, p - b) > 0) return b;
  // For a = (0,0,0), b = (10,0,0), p = (4,3,0) the factor is 40/100, giving (4,0,0).
  return a + ab * (Dot(ab, p - a) / len2);
}

float MMath::DistanceToSegment(engine::Vec3 a, engine::Vec3 b, engine::Vec3 p) {
  engine::Vec3 d = p - ProjectOnSegment(a, b, p);
  return std::sqrt(Dot(d, d));
}

float MMath::TriangleArea(engine::Vec2 p1, engine::Vec2 p2, engine::Vec2 p3) {
  float a = engine::Vec2::Distance(p1, p2);
  float b = engine::Vec2::Distance(p2, p3);
  float c = engine::Vec2::Distance(p3, p1);
  float s = (a + b + c) * 0.5f;
  float q = s * (s - a) * (s - b) * (s - c);
  // Rounding can push a flat triangle's product slightly below zero.
  return q > 0 ? std::sqrt(q) : 0.0f;
}
