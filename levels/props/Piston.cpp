/*
 * Drives a piston head by changing the target of its joint's spring drive, and stretches a rod to
 * fill the gap between base and head. StartUse, StopUse and OnPistonHeadCollision all go through
 * ExtendPiston, which holds the delay and auto-return rules. While isAutoReturning is set,
 * ExtendPiston drops every request, until the timed callback clears it and pulls the head back.
 */
#include "levels/props/Piston.h"

#include "core/routines/MCFuncExt.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

TUMBLER_COMPONENT(Piston);
TUMBLER_OPERATIONS(Piston);

void Piston::Describe(engine::Fields<Piston> f) {
  f("startExtensionLength", &Piston::startExtensionLength)("targetExtensionLength", &Piston::targetExtensionLength)(
      "extensionForce", &Piston::extensionForce)("extensionSmooth", &Piston::extensionSmooth)(
      "maxForce", &Piston::maxForce)("extensionUseDelay", &Piston::extensionUseDelay)(
      "activateOnCollision", &Piston::activateOnCollision)("autoReturnAfterExtension",
                                                           &Piston::autoReturnAfterExtension)(
      "autoReturnDelay", &Piston::autoReturnDelay)("isUsed", &Piston::isUsed)("pistonHead", &Piston::pistonHead)(
      "pistonBase", &Piston::pistonBase)("pistonJoint", &Piston::pistonJoint)(
      "pistonHeadCollider", &Piston::pistonHeadCollider)("pistonRodCollider", &Piston::pistonRodCollider)(
      "pistonBaseCollider", &Piston::pistonBaseCollider)("pistonRodT", &Piston::pistonRodT)(
      "pistonBaseT", &Piston::pistonBaseT)("pistonHeadT", &Piston::pistonHeadT);
}

void Piston::Awake() {
  if (pistonRodT) startPistonRodLocalScale = pistonRodT->localScale();
  // The rod is laid over the base and head each frame, so its contacts with both are turned off.
  if (pistonRodCollider) {
    if (pistonHeadCollider) engine::Physics::IgnoreCollision(pistonRodCollider.get(), pistonHeadCollider.get());
    if (pistonBaseCollider) engine::Physics::IgnoreCollision(pistonRodCollider.get(), pistonBaseCollider.get());
  }
  if (auto* j = pistonJoint.get()) {
    j->yDrive.positionSpring = extensionForce;
    j->yDrive.positionDamper = extensionSmooth;
    j->yDrive.maximumForce = maxForce;
    j->targetPosition = {0, startExtensionLength, 0};
  }
}

void Piston::Update() {
  if (!pistonRodT || !pistonBaseT || !pistonHeadT) return;
  pistonRodT->set_position(pistonBaseT->position());
  engine::Vec3 s = startPistonRodLocalScale;
  // The distance goes straight into the x scale: a head 2 units from the base gives 2. The other
  // axes keep the scale saved in Awake.
  s.x = (pistonHeadT->position() - pistonBaseT->position()).magnitude();
  pistonRodT->set_localScale(s);
}

// isUsed changes even when ExtendPiston turns the request down.
void Piston::StartUse() {
  isUsed = true;
  ExtendPiston(true);
}

void Piston::StopUse() {
  isUsed = false;
  ExtendPiston(false);
}

void Piston::OnPistonHeadCollision() {
  if (activateOnCollision) ExtendPiston(true);
}

void Piston::ExtendPiston(bool extend) {
  engine::ConfigurableJoint* j = pistonJoint.get();
  if (isAutoReturning || !j) return;
  if (!extend) {
    j->targetPosition = {0, startExtensionLength, 0};
    return;
  }
  const float now = engine::Time::time();
  // lastExtendTime starts at the lowest float, so the first extension passes. Retracting above has
  // no such delay.
  if (now <= lastExtendTime + extensionUseDelay) return;
  lastExtendTime = now;
  j->targetPosition = {0, targetExtensionLength, 0};
  if (!autoReturnAfterExtension) return;
  isAutoReturning = true;
  autoReturn_ = MCFuncExt::Wait(
      this,
      [this] {
        // The flag must be cleared first, or ExtendPiston would return early and leave the head
        // out.
        isAutoReturning = false;
        ExtendPiston(false);
      },
      autoReturnDelay);
}
