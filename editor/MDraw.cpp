/*
 * Draws box and circle outlines at z 0 through the engine's immediate lines.
 */
#include "editor/MDraw.h"

#include "core/util/MExt.h"
#include "engine/render/ImmediateLines.h"

void MDraw::RotatedBounds2D(const ::RotatedBounds2D& b, std::optional<engine::Color> color, float duration) {
  engine::Color c = color.value_or(engine::Color::white());
  engine::Vec2 centre = b.center(), half = b.size() * 0.5f;
  // The corners run round the box in order, so joining neighbours traces its edges and not its
  // diagonals.
  engine::Vec2 local[4] = {{-half.x, -half.y}, {-half.x, half.y}, {half.x, half.y}, {half.x, -half.y}};
  engine::Vec3 world[4];
  for (int i = 0; i < 4; ++i) {
    engine::Vec2 p = centre + MExt::Rotate(local[i], b.rotation());
    world[i] = {p.x, p.y, 0};
  }
  // The modulo closes the loop: the fourth line runs from corner 3 back to corner 0.
  for (int i = 0; i < 4; ++i) engine::ImmediateLines::Line(world[i], world[(i + 1) % 4], c, duration);
}

void MDraw::Circle(engine::Vec2 center, float radius, engine::Color color, float duration) {
  engine::ImmediateLines::Circle({center.x, center.y, 0}, radius, color, duration);
}
