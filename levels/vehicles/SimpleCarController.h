#pragma once
// A car on wheel colliders: the "Vertical" axis drives the motor axles, the
// "Horizontal" axis turns the steering ones, and each wheel's first child is
// drawn where its collider says the wheel is.
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Reflect.h"
#include "levels/vehicles/AxleInfo.h"

class SimpleCarController : public engine::Component {
 public:
  std::vector<AxleInfo> axleInfos;
  float maxMotorTorque = 0;
  float maxSteeringAngle = 0;
  engine::Vec3 visualWheelRotation{0, 0, 90};  // Euler degrees

  // Every motor axle's wheels take its left wheel's forward grip, stiffened to 1.1.
  void UpdateWheelsFriction();
  // The wheel's collider pose on its first child.
  void ApplyLocalPositionToVisuals(engine::WheelCollider* wheel) const;

  void FixedUpdate() override;
  static void Describe(engine::Fields<SimpleCarController> f);
};
