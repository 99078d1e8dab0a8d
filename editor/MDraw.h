#pragma once
// Outlines the game itself draws (not the development overlay).
#include <optional>

#include "editor/map/RotatedBounds2D.h"
#include "engine/Math.h"

class MDraw {
 public:
  // The box's outline at z 0; white when no colour is given; 0 s = this frame.
  static void RotatedBounds2D(const ::RotatedBounds2D& b, std::optional<engine::Color> color = std::nullopt,
                              float duration = 0);
  static void Circle(engine::Vec2 center, float radius, engine::Color color, float duration = 0);
};
