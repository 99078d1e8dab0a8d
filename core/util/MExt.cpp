/*
 * Builds rich-text colour tags from float colours and rotates 2D vectors.
 */
#include "core/util/MExt.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

std::string MExt::HexRGB(engine::Color color) {
  // Clamping keeps each channel at two digits; 0.5 gives 127.5, which rounds to 128 and prints as
  // 80.
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return fmt::format("{:02X}{:02X}{:02X}", byte(color.r), byte(color.g), byte(color.b));
}

std::string MExt::Color(const std::string& s, engine::Color color) {
  return "<color=#" + HexRGB(color) + ">" + s + "</color>";
}

engine::Vec2 MExt::Rotate(engine::Vec2 v, float angleDeg) {
  // The cosine and sine calls take radians; 90 degrees turns (1, 0) into (0, 1), up to rounding.
  float r = angleDeg * 3.14159265358979f / 180.0f;
  float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
