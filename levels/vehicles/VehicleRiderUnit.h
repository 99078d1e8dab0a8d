#pragma once
// One seat of a vehicle composition: the pose its rider takes.
#include <string>

#include "character/ragdoll/JointsParamsState.h"
#include "engine/Reflect.h"

struct VehicleRiderUnit {
  bool isDriver = false;
  std::string poseName;
  JointsParamsState jointFrequency = JointsParamsState::strong_2_joint;
  static void Describe(engine::Fields<VehicleRiderUnit> f) {
    f("isDriver", &VehicleRiderUnit::isDriver)("poseName", &VehicleRiderUnit::poseName)(
        "jointFrequency", &VehicleRiderUnit::jointFrequency);
  }
};
