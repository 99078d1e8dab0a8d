#pragma once
// Collision strength and screen-to-world conversions.
#include <cmath>
#include <vector>

#include "engine/Math.h"

namespace engine {
class SpriteRenderer;
}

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
  // The renderer's local rectangle in the world, z = 0: bottom-left,
  // top-left, top-right, bottom-right. `corners` grows to four if shorter.
  static void WorldCorners(const engine::SpriteRenderer* renderer, std::vector<engine::Vec3>& corners);
  static engine::Vec2 FromScreenToWorld(engine::Vec2 v, float camSize, float screenWidth, float screenHeight);
};
