/*
 * Sets off the linked spring when an object on playerMask hits the plate; ActivateSpring itself
 * ignores hits during a running launch.
 */
#include "levels/props/RessortPlatform.h"

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/physics/PhysicsTypes.h"
#include "levels/props/PropBodies.h"
#include "levels/props/Ressort.h"

TUMBLER_COMPONENT(RessortPlatform);

void RessortPlatform::OnCollisionEnter(const engine::Collision& c) {
  if (!c.gameObject || !PropBodies::OnMask(playerMask, c.gameObject->layer)) return;
  if (Ressort* r = ressortRoot.get()) r->ActivateSpring();
}
