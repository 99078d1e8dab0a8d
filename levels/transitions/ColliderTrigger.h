#pragma once
// Relays its object's trigger volume as events: bodies on layers of
// layerMask entering or leaving it. The transitions placed in a level listen
// to it.
#include "character/control/SEvent.h"
#include "engine/Component.h"
#include "engine/Reflect.h"
#include "levels/transitions/ColliderTriggerState.h"

namespace engine {
class Collider;
}

class ColliderTrigger : public engine::Component {
 public:
  ColliderTriggerState state = ColliderTriggerState::unactive;
  // Layers that count.
  int layerMask = 0;
  // (the entering or leaving collider, this trigger)
  SEvent<engine::Collider*, ColliderTrigger*> OnEnterEvent;
  SEvent<engine::Collider*, ColliderTrigger*> OnExitEvent;

  bool Counts(const engine::Collider* other) const;

  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;

  static void Describe(engine::Fields<ColliderTrigger> f);
};
