#pragma once
// A hinge joint's settings, copied out of one joint to re-create it later.
// Fields in the order they are copied.
#include <limits>
#include "engine/Math.h"
#include "engine/Ref.h"
#include "core/util/HingeJointSettingsHolder.h"

namespace engine {
class Rigidbody;
}

struct HingeJointSettings {
  engine::Vec3 anchor;
  float angle = 0;
  bool autoConfigureConnectedAnchor = true;
  engine::Vec3 axis{1, 0, 0};
  float breakForce = std::numeric_limits<float>::infinity();  // unbreakable unless set
  float breakTorque = std::numeric_limits<float>::infinity();
  engine::Vec3 connectedAnchor;
  engine::Ref<engine::Rigidbody> connectedBody;
  float connectedMassScale = 1;
  engine::Vec3 currentForce;
  engine::Vec3 currentTorque;
  bool enablePreprocessing = true;
  bool enableCollision = false;
  JointLimitsStruct limits;
  float massScale = 1;
  JointMotorStruct motor;
  JointSpringStruct spring;
  bool useLimits = false;
  bool useMotor = false;
  bool useSpring = false;
  float velocity = 0;
};
