#pragma once
// How a rider sits on one vehicle: the skeleton's authored pose, where the
// figure stands from the rider anchor, and the joints that hold it there.
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Reflect.h"
#include "levels/vehicles/JointConnection.h"

struct VehiclePose {
  std::string poseName;
  std::string stickmanPoseName;
  engine::Vec3 stickmanLocalPosition;
  std::vector<JointConnection> jointConnections;
  static void Describe(engine::Fields<VehiclePose> f) {
    f("poseName", &VehiclePose::poseName)("stickmanPoseName", &VehiclePose::stickmanPoseName)(
        "stickmanLocalPosition", &VehiclePose::stickmanLocalPosition)("jointConnections", &VehiclePose::jointConnections);
  }
};
