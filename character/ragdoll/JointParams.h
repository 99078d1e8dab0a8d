#pragma once
// Spring and damper of one limb's hinge in a stiffness preset.
#include "engine/Reflect.h"

struct JointParams {
  float spring = 0;
  float damp = 0;
  static void Describe(engine::Fields<JointParams> f) { f("spring", &JointParams::spring)("damp", &JointParams::damp); }
};
