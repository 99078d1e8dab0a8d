#pragma once
// A rectangle in a frame turned m_Rot degrees counter-clockwise: its world
// centre is m_Bounds.m_Center turned by m_Rot about the origin.
#include <vector>

#include "editor/map/Bounds2D.h"

namespace engine {
class SpriteRenderer;
}

class RotatedBounds2D {
 public:
  Bounds2D m_Bounds;
  float m_Rot = 0;

  RotatedBounds2D() = default;
  RotatedBounds2D(engine::Vec2 worldPosition, engine::Vec2 size, float rotation);

  engine::Vec2 center() const;
  engine::Vec2 size() const { return m_Bounds.size(); }
  float rotation() const { return m_Rot; }
  // World corners, in Bounds2D's corner order.
  std::vector<engine::Vec2> GetCorners() const;
  // Grows to hold other too (its hull in this frame); keeps this rotation.
  void Expand(const RotatedBounds2D& other);
  // Exact for equal rotations, generous otherwise.
  bool Intersects(const RotatedBounds2D& other) const;

  // The world box a sprite renderer draws. Negative scales count by size.
  static RotatedBounds2D WorldRotatedBoundsFromRenderer(const engine::SpriteRenderer& renderer);
};
