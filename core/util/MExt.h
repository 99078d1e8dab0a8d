#pragma once
// Colour and vector conveniences.
#include <string>

#include "engine/Math.h"

// Four floats; borders store (left, bottom, right, top).
struct MVec4 {
  float x = 0, y = 0, z = 0, w = 0;
};

class MExt {
 public:
  static engine::Color SetA(engine::Color c, float a) { return {c.r, c.g, c.b, a}; }
  // Wraps s in a rich-text colour tag with the colour's RGB in upper-case hex.
  static std::string Color(const std::string& s, engine::Color color);
  static std::string HexRGB(engine::Color color);
  static engine::Vec3 Multiply(engine::Vec3 a, engine::Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static engine::Vec3 MulXYZ(engine::Vec3 a, engine::Vec3 b) { return Multiply(a, b); }
  // Counter-clockwise by angleDeg degrees.
  static engine::Vec2 Rotate(engine::Vec2 v, float angleDeg);
  static engine::Vec2 Perpendicular(engine::Vec2 v, bool clockwise) {
    return clockwise ? engine::Vec2{v.y, -v.x} : engine::Vec2{-v.y, v.x};
  }
  // A border vector holds (left, bottom, right, top).
  static float BorderBottom(const MVec4& v) { return v.y; }
  static float BorderTop(const MVec4& v) { return v.w; }
};
