#pragma once
// Pushes the body on its object with the same force and torque every physics
// step while enabled: world-space parts as they stand, relative parts turned
// by the body's rotation.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Reflect.h"

namespace engine {

class Rigidbody;

class ConstantForce : public Component {
 public:
  Vec3 force;
  Vec3 relativeForce;
  Vec3 torque;
  Vec3 relativeTorque;

  void FixedUpdate() override;
  static void Describe(engine::Fields<ConstantForce> f) {
    f("force", &ConstantForce::force)("relativeForce", &ConstantForce::relativeForce)("torque", &ConstantForce::torque)(
        "relativeTorque", &ConstantForce::relativeTorque);
  }
};

}  // namespace engine
