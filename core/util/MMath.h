#pragma once
// Segment and triangle geometry.
#include "engine/Math.h"

class MMath {
 public:
  // The point of segment a-b nearest to p (a when the segment has no length).
  static engine::Vec3 ProjectOnSegment(engine::Vec3 a, engine::Vec3 b, engine::Vec3 p);
  static float DistanceToSegment(engine::Vec3 a, engine::Vec3 b, engine::Vec3 p);
  // Heron's formula on the side lengths.
  static float TriangleArea(engine::Vec2 p1, engine::Vec2 p2, engine::Vec2 p3);
};
