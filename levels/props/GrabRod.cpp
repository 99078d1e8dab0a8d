/*
 * Passes a collision on to the linked Grab when the other object's layer is on touchMask; without
 * an object or a Grab, nothing happens.
 */
#include "levels/props/GrabRod.h"

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/physics/PhysicsTypes.h"
#include "levels/props/Grab.h"
#include "levels/props/PropBodies.h"

TUMBLER_COMPONENT(GrabRod);

void GrabRod::OnCollisionEnter(const engine::Collision& c) {
  if (!c.gameObject || !PropBodies::OnMask(touchMask, c.gameObject->layer)) return;
  if (Grab* g = grab.get()) g->OnPlayerTouch();
}
