/*
 * Funnels collision and trigger callbacks into one Send, which checks single use and the layer
 * mask before running the event.
 */
#include "levels/wiring/ColliderEventSender.h"

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"

TUMBLER_COMPONENT(ColliderEventSender);

void ColliderEventSender::OnCollisionEnter(const engine::Collision& c) {
  if (detectionType == ColliderEventDetectionType::collision && c.gameObject) Send(c.gameObject->layer);
}

void ColliderEventSender::OnTriggerEnter(engine::Collider* other) {
  if (detectionType == ColliderEventDetectionType::trigger && other) Send(other->gameObject()->layer);
}

void ColliderEventSender::Send(int layer) {
  if (eventType == ColliderEventType::single && progress != ColliderEventProgress::none) return;
  // Bit n of the mask admits layer n, so layer 3 needs 8 set; the range check keeps the shift
  // valid.
  if (layer < 0 || layer > 31 || !(collisionMask & (1 << layer))) return;
  // Marked before the event runs, so an event that leads back to Send cannot fire a single sender
  // twice.
  progress = ColliderEventProgress::used;
  collisionEvent.Invoke();
}
