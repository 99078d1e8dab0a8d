#pragma once
// Runs a scene event when one given object's collider enters its trigger.
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/SceneEvent.h"

class EventOnTrigger : public engine::Component {
 public:
  engine::Ref<engine::Object> awaitedObject;
  engine::SceneEvent OnEnterEvent;

  void OnTriggerEnter(engine::Collider* other) override;

  static void Describe(engine::Fields<EventOnTrigger> f) {
    f("awaitedObject", &EventOnTrigger::awaitedObject)("OnEnterEvent", &EventOnTrigger::OnEnterEvent);
  }
};
