#pragma once
// One joint of a seated rider: a ragdoll limb hinged to a named vehicle part.
#include <string>

#include "core/util/HingeJointSettingsHolder.h"
#include "engine/Reflect.h"

struct JointConnection {
  std::string vehiclePartName;
  std::string stickmanLimbName;
  HingeJointFields jointSettings;
  static void Describe(engine::Fields<JointConnection> f) {
    f("vehiclePartName", &JointConnection::vehiclePartName)("stickmanLimbName", &JointConnection::stickmanLimbName)(
        "jointSettings", &JointConnection::jointSettings);
  }
};
