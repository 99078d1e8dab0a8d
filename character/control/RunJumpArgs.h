#pragma once
// A jump off the end of a run stage.
#include "engine/Reflect.h"

struct RunJumpArgs {
  float jumpAngle = 0;     // degrees
  float speedPercent = 0;  // 0..1

  static void Describe(engine::Fields<RunJumpArgs> f) {
    f("jumpAngle", &RunJumpArgs::jumpAngle)("speedPercent", &RunJumpArgs::speedPercent);
  }
};
