/*
 * Draws a value between two bounds; equal bounds return min without drawing.
 */
#include "levels/hazards/MinMax.h"

#include "core/util/MRandom.h"

float MinMax::Random() const { return min == max ? min : MRandom::Range(min, max); }
