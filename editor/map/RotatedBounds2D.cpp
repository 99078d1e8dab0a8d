/*
 * Keeps a turned rectangle as an upright box in its own frame: points enter that frame by a turn
 * of -m_Rot and leave it by +m_Rot. Expand and Intersects bring the other box's corners into this
 * frame and work with their upright hull there.
 */
#include "editor/map/RotatedBounds2D.h"

#include <cfloat>
#include <cmath>

#include "core/util/MExt.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/render/SpriteRenderer.h"

using engine::Vec2;

// With rotation 90 a world position of (0, 2) is stored as (2, 0), and center() turns it back.
RotatedBounds2D::RotatedBounds2D(Vec2 worldPosition, Vec2 size, float rotation)
    : m_Bounds(MExt::Rotate(worldPosition, -rotation), size), m_Rot(rotation) {}

Vec2 RotatedBounds2D::center() const { return MExt::Rotate(m_Bounds.m_Center, m_Rot); }

std::vector<Vec2> RotatedBounds2D::GetCorners() const {
  std::vector<Vec2> c = m_Bounds.GetCorners();
  for (auto& p : c) p = MExt::Rotate(p, m_Rot);
  return c;
}

void RotatedBounds2D::Expand(const RotatedBounds2D& other) {
  std::vector<Vec2> c = other.GetCorners();
  for (auto& p : c) p = MExt::Rotate(p, -m_Rot);
  m_Bounds.Expand(Bounds2D(c));
}

bool RotatedBounds2D::Intersects(const RotatedBounds2D& other) const {
  std::vector<Vec2> c = other.m_Bounds.GetCorners();
  // One turn does both steps: out of the other frame by other.m_Rot, into this one by -m_Rot.
  for (auto& p : c) p = MExt::Rotate(p, other.m_Rot - m_Rot);
  return m_Bounds.Intersects(Bounds2D(c));
}

RotatedBounds2D RotatedBounds2D::WorldRotatedBoundsFromRenderer(const engine::SpriteRenderer& r) {
  const engine::Transform* t = r.transform();
  engine::Bounds local = r.localBounds();
  Vec2 c{local.center.x, local.center.y};
  Vec2 s{local.size().x, local.size().y};
  engine::Vec3 L = t->lossyScale();
  // A mirrored sprite covers the same box as an unmirrored one.
  Vec2 S{std::fabs(s.x * L.x), std::fabs(s.y * L.y)};
  Vec2 pivot{0, 0};
  // A flat sprite keeps pivot 0, which avoids a division by zero. Otherwise centre 0.5 and size 2
  // give -0.25, so at scale 1 the offset is -0.5 and the box centre lies 0.5 past the position.
  if (std::fabs(s.x) >= FLT_MIN && std::fabs(s.y) >= FLT_MIN) pivot = {-c.x / s.x, -c.y / s.y};
  // The scale keeps its sign here, so mirroring moves an off-centre sprite's box to the other
  // side.
  engine::Vec3 offset = t->rotation() * engine::Vec3(s.x * L.x * pivot.x, s.y * L.y * pivot.y, 0);
  engine::Vec3 centre = t->position() - offset;
  return RotatedBounds2D(Vec2{centre.x, centre.y}, S, t->eulerAngles().z);
}
