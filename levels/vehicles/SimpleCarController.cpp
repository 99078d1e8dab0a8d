/*
 * Reads the two input axes on each physics step, applies them to the wheel colliders of the axles
 * flagged for them, then moves each wheel's visual to its collider's pose. UpdateWheelsFriction is
 * separate and is not called from the step.
 */
#include "levels/vehicles/SimpleCarController.h"

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/input/Input.h"

TUMBLER_COMPONENT(SimpleCarController);

void SimpleCarController::Describe(engine::Fields<SimpleCarController> f) {
  f("axleInfos", &SimpleCarController::axleInfos)("maxMotorTorque", &SimpleCarController::maxMotorTorque)(
      "maxSteeringAngle", &SimpleCarController::maxSteeringAngle)("visualWheelRotation",
                                                                  &SimpleCarController::visualWheelRotation);
}

void SimpleCarController::ApplyLocalPositionToVisuals(engine::WheelCollider* wheel) const {
  if (!wheel) return;
  engine::Transform* t = wheel->transform();
  if (t->childCount() == 0) return;
  engine::Transform* visual = t->GetChild(0);
  engine::Vec3 pos;
  engine::Quat rot;
  wheel->GetWorldPose(pos, rot);
  // The visual offset is multiplied on the right, so it turns the model in the wheel's own frame
  // and follows both steering and rolling.
  visual->SetPositionAndRotation(pos, rot * engine::Quat::Euler(visualWheelRotation));
}

void SimpleCarController::FixedUpdate() {
  // The axis scales the maximum and its sign gives the direction: 400 at -0.5 is a torque of -200.
  const float motor = maxMotorTorque * engine::Input::GetAxis("Vertical");
  const float steer = maxSteeringAngle * engine::Input::GetAxis("Horizontal");
  for (AxleInfo& a : axleInfos) {
    engine::WheelCollider* l = a.leftWheel.get();
    engine::WheelCollider* r = a.rightWheel.get();
    // The flags are independent, so one axle can both steer and drive.
    if (a.steering) {
      if (l) l->steerAngle = steer;
      if (r) r->steerAngle = steer;
    }
    if (a.motor) {
      if (l) l->motorTorque = motor;
      if (r) r->motorTorque = motor;
    }
    ApplyLocalPositionToVisuals(l);
    ApplyLocalPositionToVisuals(r);
  }
}

void SimpleCarController::UpdateWheelsFriction() {
  for (AxleInfo& a : axleInfos) {
    // The left wheel is the source of the curve, so an axle without one is skipped along with its
    // right wheel.
    if (!a.motor || !a.leftWheel) continue;
    engine::WheelFrictionCurve c = a.leftWheel->forwardFriction;
    // Only the stiffness is changed; the rest of the curve is carried over from the left wheel,
    // and repeated calls give the same result.
    c.stiffness = 1.1f;
    a.leftWheel->forwardFriction = c;
    if (a.rightWheel) a.rightWheel->forwardFriction = c;
  }
}
