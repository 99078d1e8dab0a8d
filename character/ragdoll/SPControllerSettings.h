/*
 * Groups the on/off switches for a stickman's physics-step behaviours. Each one starts as true, so
 * a default-constructed value leaves them all on, and Describe exposes every switch under a key
 * equal to its field name.
 */
#pragma once
// Which physics-step behaviours a stickman runs.
#include "engine/Reflect.h"

struct SPControllerSettings {
  bool useActiveAnimation = true;
  bool useAutoGrab = true;
  bool useTorqueControll = true;  // carried, read by nothing
  bool useStabilization = true;

  static void Describe(engine::Fields<SPControllerSettings> f) {
    f("useActiveAnimation", &SPControllerSettings::useActiveAnimation)("useAutoGrab", &SPControllerSettings::useAutoGrab)(
        "useTorqueControll", &SPControllerSettings::useTorqueControll)("useStabilization",
                                                                       &SPControllerSettings::useStabilization);
  }
};
