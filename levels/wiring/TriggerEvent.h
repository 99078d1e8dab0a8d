#pragma once
// A trigger that tells whether the body entering it belongs to the player.
// What its source should select, and when its event should run, is still
// open: the event is kept for the level data and not run.
#include "engine/Component.h"
#include "engine/Reflect.h"
#include "engine/SceneEvent.h"
#include "levels/wiring/TriggerSource.h"

class TriggerEvent : public engine::Component {
 public:
  TriggerSource triggerSource = TriggerSource::None;
  engine::SceneEvent OnEnterEvent;
  // The last entering body was the player's.
  bool lastEnteredByPlayer = false;

  void OnTriggerEnter(engine::Collider* other) override;

  static void Describe(engine::Fields<TriggerEvent> f) {
    f("triggerSource", &TriggerEvent::triggerSource)("OnEnterEvent", &TriggerEvent::OnEnterEvent);
  }
};
