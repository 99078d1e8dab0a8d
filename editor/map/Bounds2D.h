/*
 * Stores only the centre and the half-size and works out edges, corners and full size on each
 * call, so a change to either field shows up in all of them at once.
 */
#pragma once
// An axis-parallel rectangle: centre and half-size (extents).
#include <vector>

#include "engine/Math.h"

class Bounds2D {
 public:
  engine::Vec2 m_Center;
  engine::Vec2 m_Extents;

  Bounds2D() = default;
  // Takes the full size and halves it: centre (1, 1) with size (4, 2) gives left -1, right 3,
  // bottom 0 and top 2.
  Bounds2D(engine::Vec2 center, engine::Vec2 size) : m_Center(center), m_Extents(size * 0.5f) {}
  // The smallest box holding the points (at least one).
  explicit Bounds2D(const std::vector<engine::Vec2>& points);

  engine::Vec2 center() const { return m_Center; }
  engine::Vec2 size() const { return m_Extents * 2.0f; }
  float left() const { return m_Center.x - m_Extents.x; }
  float right() const { return m_Center.x + m_Extents.x; }
  float bottom() const { return m_Center.y - m_Extents.y; }
  float top() const { return m_Center.y + m_Extents.y; }
  engine::Vec2 min() const { return {left(), bottom()}; }
  engine::Vec2 bottomLeft() const { return min(); }
  engine::Vec2 topLeft() const { return {left(), top()}; }
  engine::Vec2 max() const { return {right(), top()}; }
  engine::Vec2 topRight() const { return max(); }
  engine::Vec2 bottomRight() const { return {right(), bottom()}; }

  // Expects min not to exceed max on either axis; swapped values are not sorted and would give
  // negative extents.
  void SetMinMax(engine::Vec2 min, engine::Vec2 max);
  void Expand(engine::Vec2 point);
  void Expand(const Bounds2D& b);
  // Touching edges count.
  bool Intersects(const Bounds2D& other) const;
  // Bottom-left, top-left, top-right, bottom-right.
  std::vector<engine::Vec2> GetCorners() const;
};
