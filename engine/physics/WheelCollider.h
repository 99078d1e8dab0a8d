#pragma once
// A ray-suspended wheel on a body: the suspension pushes the body up where the
// ray from the wheel centre meets the ground, the motor and brake push along
// the ground, and the grip limits both. Sits on the body's object or a child.
#include "engine/Component.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

struct WheelFrictionCurve {
  float extremumSlip = 0.4f;
  float extremumValue = 1;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.5f;
  float stiffness = 1;
  static void Describe(engine::Fields<WheelFrictionCurve> f) {
    f("extremumSlip", &WheelFrictionCurve::extremumSlip)("extremumValue", &WheelFrictionCurve::extremumValue)(
        "asymptoteSlip", &WheelFrictionCurve::asymptoteSlip)("asymptoteValue", &WheelFrictionCurve::asymptoteValue)(
        "stiffness", &WheelFrictionCurve::stiffness);
  }
};

class WheelCollider : public Component {
 public:
  float radius = 0.5f;
  float mass = 20;
  float suspensionDistance = 0.3f;
  float forceAppPointDistance = 0;
  // Spring and damper of the travel; targetPosition is kept for settings
  // copies but the spring always rests where the load balances it.
  JointSpring suspensionSpring{35000, 4500, 0.5f};
  float motorTorque = 0;
  float brakeTorque = 0;
  float steerAngle = 0;  // degrees about the wheel's up axis; no effect in the plane
  WheelFrictionCurve forwardFriction;
  WheelFrictionCurve sidewaysFriction;
  Vec3 center;

  bool isGrounded() const { return grounded_; }
  float rpm() const { return angularSpeed_ * 60 / (2 * kPi); }
  // Centre and turned rotation of the wheel as drawn.
  void GetWorldPose(Vec3& pos, Quat& rot) const;
  // Ground under the wheel in the last step.
  bool GetGroundHit(RaycastHit& hit) const {
    hit = hit_;
    return grounded_;
  }

  void OnEnable() override;
  void OnDisable() override;
  ~WheelCollider() override;

  // Called by the physics world before each step.
  void Simulate(float dt);
  Rigidbody* attachedRigidbody() const;
  static void Describe(engine::Fields<WheelCollider> f);

 private:
  bool grounded_ = false;
  float compression_ = 0;  // metres the spring is pressed from fully out
  float angularSpeed_ = 0;  // radians per second
  float spin_ = 0;          // degrees
  RaycastHit hit_;
  bool registered_ = false;
};

}  // namespace engine
