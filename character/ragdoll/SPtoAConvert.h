#pragma once
// Links one animated limb to its ragdoll twin.
#include <string>

#include "engine/Math.h"
#include "engine/Reflect.h"

struct SPtoAConvert {
  std::string limbName;
  // The ragdoll limb's position in the animated limb's local frame.
  engine::Vec3 relativePosition;
  // Turns the animated limb's up direction into the ragdoll limb's.
  engine::Quat fromToRotation;

  static void Describe(engine::Fields<SPtoAConvert> f) {
    f("limbName", &SPtoAConvert::limbName)("relativePosition", &SPtoAConvert::relativePosition)(
        "fromToRotation", &SPtoAConvert::fromToRotation);
  }
};
