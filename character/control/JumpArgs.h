#pragma once
// A jump off a jump or ladder stage.
#include "engine/Reflect.h"

struct JumpArgs {
  float jumpAngle = 0;        // degrees, world
  float progressPercent = 0;  // 0..1, the charge of the jump button
  float jumpForceModifier = 1;
  float stageRotation = 0;  // degrees
  bool angleIsGlobal = false;

  static void Describe(engine::Fields<JumpArgs> f) {
    f("jumpAngle", &JumpArgs::jumpAngle)("progressPercent", &JumpArgs::progressPercent)(
        "jumpForceModifier", &JumpArgs::jumpForceModifier)("stageRotation", &JumpArgs::stageRotation)(
        "angleIsGlobal", &JumpArgs::angleIsGlobal);
  }
};
