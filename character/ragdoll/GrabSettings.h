/*
 * Tuning values that SPController reads when a hand searches for colliders and joins itself to
 * one.
 */
#pragma once
// How the hands grab.
#include "engine/Reflect.h"

struct GrabSettings {
  int grabMask = 0;  // layers of grabbable colliders
  float grabBreakForce = 4000;
  float grabBreakTorque = 4000;
  float grabRadius = 0.15f;
  float autoGrabUpdateRate = 0;
  float lastAutoGrabUpdate = 0;
  // Seconds after a grab or release during which a hand refuses objects under the same root as its
  // last one.
  float onGrabLostDelay = 0.75f;

  static void Describe(engine::Fields<GrabSettings> f) {
    f("grabMask", &GrabSettings::grabMask)("grabBreakForce", &GrabSettings::grabBreakForce)(
        "grabBreakTorque", &GrabSettings::grabBreakTorque)("grabRadius", &GrabSettings::grabRadius)(
        "autoGrabUpdateRate", &GrabSettings::autoGrabUpdateRate)("lastAutoGrabUpdate",
                                                                &GrabSettings::lastAutoGrabUpdate)(
        "onGrabLostDelay", &GrabSettings::onGrabLostDelay);
  }
};
