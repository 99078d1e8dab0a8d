#pragma once
// A ragdoll-to-animation blend: its length in game seconds and weight curve.
#include "engine/Reflect.h"
#include "engine/render/AnimationCurve.h"

struct SLerpSettings {
  float lerpTime = 0;
  engine::AnimationCurve lerpCurve;

  // No time and no curve: the caller wants the defaults.
  bool IsEmpty() const { return lerpTime == 0 && lerpCurve.length() == 0; }

  static void Describe(engine::Fields<SLerpSettings> f) {
    f("lerpTime", &SLerpSettings::lerpTime)("lerpCurve", &SLerpSettings::lerpCurve);
  }
};
