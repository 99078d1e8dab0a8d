/*
 * Draws anew on each call when ranged, so a caller that needs one stable number must keep the
 * result.
 */
#include "core/util/FloatValue.h"

#include "core/util/MRandom.h"

float FloatValue::GetValue() const { return type == Type::RandomRange ? MRandom::Range(min, max) : constant; }

void FloatValue::Describe(engine::Fields<FloatValue> f) {
  f("type", &FloatValue::type)("constant", &FloatValue::constant)("min", &FloatValue::min)("max", &FloatValue::max);
}
