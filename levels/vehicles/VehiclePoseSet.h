/*
 * Groups poses under the vehicle name that VehicleRider::GetPose matches; names may repeat, and
 * sets are searched in order.
 */
#pragma once
// A rider's poses for one vehicle.
#include <string>
#include <vector>

#include "engine/Reflect.h"
#include "levels/vehicles/VehiclePose.h"

struct VehiclePoseSet {
  std::string vehicleName;
  std::vector<VehiclePose> poses;
  static void Describe(engine::Fields<VehiclePoseSet> f) {
    f("vehicleName", &VehiclePoseSet::vehicleName)("poses", &VehiclePoseSet::poses);
  }
};
