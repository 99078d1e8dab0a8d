#pragma once
#include <string>

#include "engine/Reflect.h"

// One limb of an authored pose: degrees about depth, local to its parent.
struct SALimbState {
  std::string limbName;
  float rotation = 0;

  static void Describe(engine::Fields<SALimbState> f) {
    f("limbName", &SALimbState::limbName)("rotation", &SALimbState::rotation);
  }
};
