#pragma once
#include "engine/Reflect.h"

// A pair of whole numbers.
struct IVector2 {
  int x = 0, y = 0;
  static void Describe(engine::Fields<IVector2> f) { f("x", &IVector2::x)("y", &IVector2::y); }
};
