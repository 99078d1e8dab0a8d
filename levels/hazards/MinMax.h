#pragma once
// A range of seconds or amounts that level data draws from.
#include "engine/Reflect.h"

struct MinMax {
  float min = 0;
  float max = 0;
  // Uniform in [min, max].
  float Random() const;

  static void Describe(engine::Fields<MinMax> f) { f("min", &MinMax::min)("max", &MinMax::max); }
};
