/*
 * Formats a vector as text: (1.5, -2) gives "(1.50;-2.00)".
 */
#include "editor/tag/Vec2.h"

#include <fmt/format.h>

const Vec2 Vec2::zero{0, 0};

std::string Vec2::ToString() const { return fmt::format("({:.2f};{:.2f})", x, y); }
