/*
 * Turns off collision between the child colliders of two objects once, in Awake, and does nothing
 * unless both objects are set.
 */
#include "levels/wiring/DisableColliders.h"

#include "character/ragdoll/PUtils.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/physics/Collider.h"

TUMBLER_COMPONENT(DisableColliders);

void DisableColliders::Awake() {
  if (!objectA || !objectB) return;
  PUtils::EnableCollision(objectA->GetComponentsInChildren<engine::Collider>(true),
                          objectB->GetComponentsInChildren<engine::Collider>(true), false);
}
