/*
 * Turns each razor body by a fixed angle per physics step while isUsed is set. Awake first
 * switches off contacts between the razors, so they cannot push each other.
 */
#include "levels/props/RotatingBlade.h"

#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

TUMBLER_COMPONENT(RotatingBlade);
TUMBLER_OPERATIONS(RotatingBlade);

void RotatingBlade::Awake() {
  for (auto& a : razorsColliders)
    for (auto& b : razorsColliders)
      if (a && b && a.get() != b.get()) engine::Physics::IgnoreCollision(a.get(), b.get());
}

void RotatingBlade::FixedUpdate() {
  if (!isUsed) return;
  const float step = rotationSpeed * engine::Time::fixedDeltaTime();
  for (auto& r : razorsRb) {
    if (!r) continue;
    const float z = r->rotation().eulerAngles().z;
    // Only z is kept, x and y are set to 0. At 90 degrees a second and a 0.02 s step, z grows by
    // 1.8.
    r->MoveRotation(engine::Quat::Euler({0, 0, z + step}));
  }
}
