/*
 * Fires only when the entering collider sits on awaitedObject itself; a collider on a child object
 * does not match.
 */
#include "levels/wiring/EventOnTrigger.h"

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/physics/Collider.h"

TUMBLER_COMPONENT(EventOnTrigger);

void EventOnTrigger::OnTriggerEnter(engine::Collider* other) {
  if (other && awaitedObject && other->gameObject() == awaitedObject.get()) OnEnterEvent.Invoke();
}
