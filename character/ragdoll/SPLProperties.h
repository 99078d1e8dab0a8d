#pragma once
#include "engine/Reflect.h"

// Spring settings of one animated limb.
struct SPLProperties {
  float springSpring = 0;
  float springDamp = 0;

  static void Describe(engine::Fields<SPLProperties> f) {
    f("springSpring", &SPLProperties::springSpring)("springDamp", &SPLProperties::springDamp);
  }
};
