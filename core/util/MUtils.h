#pragma once
// Collision strength and screen-to-world conversions.
#include "engine/Math.h"
#include <cmath>

class MUtils {
 public:
  // Sum of the contact impulses' lengths.
  template <typename CollisionT>
  static float CollisionDamage(const CollisionT& collision) {
    float sum = 0;
    for (const auto& c : collision.contacts) sum += std::fabs(c.impulse);
    return sum;
  }
  // A screen-pixel offset in world units of an orthographic camera of size camSize.
  static engine::Vec2 FromScreenToWorld(engine::Vec2 v, float camSize, float screenWidth, float screenHeight);
};
