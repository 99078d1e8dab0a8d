/*
 * Records on each entry whether an SPlayer is found from the entering collider's object upwards; a
 * null collider records false.
 */
#include "levels/wiring/TriggerEvent.h"

#include "character/roles/SPlayer.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/physics/Collider.h"

TUMBLER_COMPONENT(TriggerEvent);

void TriggerEvent::OnTriggerEnter(engine::Collider* other) {
  lastEnteredByPlayer = other && other->gameObject()->GetComponentInParent<SPlayer>() != nullptr;
}
