/*
 * Finds the wheel's body and hinge on its own object when none are assigned, then gives the body
 * its spin limit.
 */
#include "levels/vehicles/VehicleWheel.h"

#include "engine/Registry.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

TUMBLER_COMPONENT(VehicleWheel);

void VehicleWheel::Describe(engine::Fields<VehicleWheel> f) {
  f("angularSpeed", &VehicleWheel::angularSpeed)("maxAngularVelocity", &VehicleWheel::maxAngularVelocity)(
      "rb", &VehicleWheel::rb)("hj", &VehicleWheel::hj);
}

void VehicleWheel::Awake() {
  if (!rb) rb = GetComponent<engine::Rigidbody>();
  if (!hj) hj = GetComponent<engine::HingeJoint>();
  // Follows the lookup so a body found there is limited too.
  if (rb) rb->maxAngularVelocity = maxAngularVelocity;
}
