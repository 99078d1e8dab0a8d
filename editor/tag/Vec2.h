#pragma once
// Plain 2D vector stored in map records; shown as "(x;y)" with two decimals.
#include <string>

#include "engine/Math.h"

struct Vec2 {
  float x = 0;
  float y = 0;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2(engine::Vec2 v) : x(v.x), y(v.y) {}
  // Drops z.
  constexpr explicit Vec2(const engine::Vec3& v) : x(v.x), y(v.y) {}

  constexpr operator engine::Vec2() const { return {x, y}; }
  // z = 0.
  constexpr engine::Vec3 ToVector3() const { return {x, y, 0}; }

  static const Vec2 zero;

  std::string ToString() const;
  constexpr bool operator==(const Vec2&) const = default;
};
