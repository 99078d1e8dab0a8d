/*
 * Runs one launch at a time as a coroutine: wait, drive the hinge, drive it back, release. The
 * activated flag drops further calls until the sequence ends.
 */
#include "levels/props/Ressort.h"

#include "engine/Registry.h"
#include "engine/physics/Joint.h"

TUMBLER_COMPONENT(Ressort);
TUMBLER_OPERATIONS(Ressort);

void Ressort::ActivateSpring() {
  if (activated) return;
  activated = true;
  launch_ = StartCoroutine(Launch());
}

void Ressort::Motor(float force, float velocity, bool on) {
  engine::HingeJoint* j = platformJoint.get();
  if (!j) return;
  j->motor.force = force;
  j->motor.targetVelocity = velocity;
  j->useMotor = on;
}

engine::Routine Ressort::Launch() {
  co_await engine::WaitSeconds(ressortDelay);
  Motor(motorForce, motorVelocity, true);
  co_await engine::WaitSeconds(springResetDelay);
  // A quarter of the force and speed, the other way: 1750 and -450 become 437.5 and 112.5.
  Motor(motorForce * 0.25f, motorVelocity * -0.25f, true);
  co_await engine::WaitSeconds(1);
  if (engine::HingeJoint* j = platformJoint.get()) j->useMotor = false;
  activated = false;
}
