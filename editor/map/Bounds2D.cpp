/*
 * Computes boxes by going from centre and extents to corners and back: growing a box takes its min
 * and max, widens them and rebuilds it through SetMinMax.
 */
#include "editor/map/Bounds2D.h"

#include <algorithm>

Bounds2D::Bounds2D(const std::vector<engine::Vec2>& points) {
  if (points.empty()) return;
  engine::Vec2 lo = points.front(), hi = points.front();
  for (const auto& p : points) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  SetMinMax(lo, hi);
}

void Bounds2D::SetMinMax(engine::Vec2 lo, engine::Vec2 hi) {
  // The centre is built from the new extents, so they come first: lo (0, 0) and hi (4, 2) give
  // extents (2, 1) and centre (2, 1).
  m_Extents = (hi - lo) * 0.5f;
  m_Center = lo + m_Extents;
}

void Bounds2D::Expand(engine::Vec2 p) {
  engine::Vec2 lo = min(), hi = max();
  SetMinMax({std::min(lo.x, p.x), std::min(lo.y, p.y)}, {std::max(hi.x, p.x), std::max(hi.y, p.y)});
}

void Bounds2D::Expand(const Bounds2D& b) {
  Expand(b.min());
  Expand(b.max());
}

bool Bounds2D::Intersects(const Bounds2D& o) const {
  return left() <= o.right() && bottom() <= o.top() && right() >= o.left() && top() >= o.bottom();
}

std::vector<engine::Vec2> Bounds2D::GetCorners() const { return {bottomLeft(), topLeft(), topRight(), bottomRight()}; }
