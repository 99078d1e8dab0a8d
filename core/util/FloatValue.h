#pragma once
// A float that is either a constant or drawn uniformly from a range.
#include "engine/Reflect.h"

class FloatValue {
 public:
  enum class Type { Constant = 0, RandomRange = 1 };

  Type type = Type::Constant;
  float constant = 0;
  float min = 0;
  float max = 0;

  FloatValue() = default;
  FloatValue(float min_, float max_) : type(Type::RandomRange), constant(0), min(min_), max(max_) {}

  float GetValue() const;

  static void Describe(engine::Fields<FloatValue> f);
};
