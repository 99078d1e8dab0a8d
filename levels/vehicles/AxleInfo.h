#pragma once
// A pair of wheel colliders and whether they drive and steer.
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/physics/WheelCollider.h"

struct AxleInfo {
  engine::Ref<engine::WheelCollider> leftWheel;
  engine::Ref<engine::WheelCollider> rightWheel;
  bool motor = false;
  bool steering = false;
  static void Describe(engine::Fields<AxleInfo> f) {
    f("leftWheel", &AxleInfo::leftWheel)("rightWheel", &AxleInfo::rightWheel)("motor", &AxleInfo::motor)(
        "steering", &AxleInfo::steering);
  }
};
