/*
 * Filters trigger contacts by layer and passes the accepted ones on, setting the state before the
 * event so that listeners already read the new value.
 */
#include "levels/transitions/ColliderTrigger.h"

#include "engine/Registry.h"
#include "engine/physics/Collider.h"

TUMBLER_COMPONENT(ColliderTrigger);

void ColliderTrigger::Describe(engine::Fields<ColliderTrigger> f) {
  f("state", &ColliderTrigger::state)("layerMask", &ColliderTrigger::layerMask);
}

bool ColliderTrigger::Counts(const engine::Collider* other) const {
  if (!other) return false;
  const int layer = other->layer();
  // The range check comes first because shifting by a negative or too large layer is undefined. A
  // mask of 5 accepts layers 0 and 2.
  return layer >= 0 && layer < 32 && (layerMask & (1 << layer)) != 0;
}

void ColliderTrigger::OnTriggerEnter(engine::Collider* other) {
  if (!Counts(other)) return;
  state = ColliderTriggerState::active;
  OnEnterEvent.Invoke(other, this);
}

void ColliderTrigger::OnTriggerExit(engine::Collider* other) {
  if (!Counts(other)) return;
  state = ColliderTriggerState::unactive;
  OnExitEvent.Invoke(other, this);
}
