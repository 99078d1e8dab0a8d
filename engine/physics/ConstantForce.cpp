/*
 * Adds a steady push and twist to the object's Rigidbody on each fixed step, passing over a
 * missing, inactive or kinematic body and making no call for all-zero settings.
 */
#include "engine/physics/ConstantForce.h"

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void ConstantForce::FixedUpdate() {
  Rigidbody* rb = GetComponent<Rigidbody>();
  if (!rb || !rb->isActiveAndEnabled() || rb->isKinematic) return;
  const Quat r = rb->rotation();
  if (force != Vec3{} || relativeForce != Vec3{}) rb->AddForce(force + r * relativeForce);
  if (torque != Vec3{} || relativeTorque != Vec3{}) rb->AddTorque(torque + r * relativeTorque);
}

TUMBLER_COMPONENT(ConstantForce);

}  // namespace engine
