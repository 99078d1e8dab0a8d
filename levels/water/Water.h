#pragma once
// The water placed in levels.
#include "levels/water/Fluid.h"

class Water : public Fluid {
 public:
  static void Describe(engine::Fields<Water> f) { Fluid::Describe(engine::Fields<Fluid>(f)); }
};
