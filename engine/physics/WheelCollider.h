#pragma once
// A ray-suspended wheel on a body: the suspension pushes the body up where the
// ray from the wheel centre meets the ground. The wheel spins on its own
// (inertia from mass and radius): the motor and brake turn it, and the tyre
// pulls the body by the forward friction curve of its slip, the sideways one
// holding it against sliding along the axle. Sits on the body's object or a child.
#include "engine/Component.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

// Grip against slip (metres per second of the tyre over the ground): rises
// linearly to extremumValue at extremumSlip, falls linearly to asymptoteValue
// at asymptoteSlip and stays there; every value is scaled by stiffness. The
// grip times the wheel's load is the most force the tyre can pass.
struct WheelFrictionCurve {
  float extremumSlip = 0.4f;
  float extremumValue = 1;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.5f;
  float stiffness = 1;
  float Evaluate(float slip) const;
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
  float forceAppPointDistance = 0;  // tyre and spring forces act this far above the contact
  // Spring and damper of the travel. targetPosition is the spring's rest
  // point as a fraction of suspensionDistance, 0 fully out and 1 fully in:
  // the load presses the wheel further in from there.
  JointSpring suspensionSpring{35000, 4500, 0.5f};
  float motorTorque = 0;
  float brakeTorque = 0;
  float steerAngle = 0;  // degrees about the wheel's up axis; no effect in the plane
  WheelFrictionCurve forwardFriction;
  WheelFrictionCurve sidewaysFriction;
  Vec3 center;

  bool isGrounded() const { return grounded_; }
  float rpm() const { return angularSpeed_ * 60 / (2 * kPi); }
  // Tyre speed over the ground in the last step (m/s): forward is the spin
  // ahead of the ground speed, sideways the slide along the axle.
  float forwardSlip() const { return forwardSlip_; }
  float sidewaysSlip() const { return sidewaysSlip_; }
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
  float angularSpeed_ = 0;  // radians per second, positive rolling along the body's right
  float forwardSlip_ = 0, sidewaysSlip_ = 0;
  float spin_ = 0;          // degrees
  RaycastHit hit_;
  bool registered_ = false;
};

}  // namespace engine
