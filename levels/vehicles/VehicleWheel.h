#pragma once
// A driven wheel: its body spins at angularSpeed x the vehicle's gas.
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"

namespace engine {
class Rigidbody;
class HingeJoint;
}  // namespace engine

class VehicleWheel : public engine::Component {
 public:
  float angularSpeed = 10;        // radians per second at full gas, about +z
  float maxAngularVelocity = 10;  // given to the wheel's body when created
  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<engine::HingeJoint> hj;

  void Awake() override;
  static void Describe(engine::Fields<VehicleWheel> f);
};
