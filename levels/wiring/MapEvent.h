#pragma once
// A trigger zone that runs scene events when bodies on triggerMask enter,
// stay in or leave it. Each of the three has its own repeat rule; a delayed
// action blocks all three until it has run.
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/Routine.h"
#include "engine/SceneEvent.h"
#include "engine/SceneOperations.h"
#include "engine/physics/Collider.h"

class MapEvent : public engine::Component {
 public:
  enum class TriggerType { enter = 0, stay = 1, exit = 2 };
  enum class EventRepeatType { none = 0, once = 1, multiple = 2 };
  enum class EventState { none = 0, ready_to_use = 1, used = 2 };

  class MapEventAction {
   public:
    // Scaled seconds before the scene event runs; 0 runs it at once.
    float invokeDelay = 0;
    engine::SceneEvent actionEvent;
    MapEvent* mapEvent = nullptr;  // the owner, set when invoked

    void InvokeAction(MapEvent* owner);
    static void Describe(engine::Fields<MapEventAction> f) {
      f("invokeDelay", &MapEventAction::invokeDelay)("actionEvent", &MapEventAction::actionEvent);
    }
  };

  class MapEventTrigger {
   public:
    TriggerType triggerType = TriggerType::enter;
    EventRepeatType repeatType = EventRepeatType::once;
    // Ready unless the level data says otherwise.
    EventState currentEventState = EventState::ready_to_use;
    // Scaled seconds a multiple trigger rests between uses.
    float useDelay = 0;
    MapEventAction triggerEvent;
    float lastUseTime = 0;

    MapEventTrigger() = default;
    explicit MapEventTrigger(TriggerType type) : triggerType(type) {}

    static void Describe(engine::Fields<MapEventTrigger> f) {
      f("triggerType", &MapEventTrigger::triggerType)("repeatType", &MapEventTrigger::repeatType)(
          "currentEventState", &MapEventTrigger::currentEventState)("useDelay", &MapEventTrigger::useDelay)(
          "triggerEvent", &MapEventTrigger::triggerEvent);
    }
  };

  int triggerMask = 0;
  MapEventTrigger triggerEnterEvent{TriggerType::enter};
  MapEventTrigger triggerStayEvent{TriggerType::stay};
  MapEventTrigger triggerExitEvent{TriggerType::exit};
  engine::Ref<engine::Collider> triggerCollider;
  bool isInvokingSomeEvent = false;

  void OnTriggerEnter(engine::Collider* other) override { Consider(triggerEnterEvent, other); }
  void OnTriggerStay(engine::Collider* other) override { Consider(triggerStayEvent, other); }
  void OnTriggerExit(engine::Collider* other) override { Consider(triggerExitEvent, other); }

  // All three triggers usable again.
  virtual void OnLevelRestart();
  void InvokeEvent(MapEventTrigger& eventTrigger);
  // Whether the trigger would run now for a body on that layer.
  bool Allows(const MapEventTrigger& t, int layer) const;

  static void Describe(engine::Fields<MapEvent> f);
  static void Operations(engine::SceneOperations<MapEvent> o) { o("OnLevelRestart", &MapEvent::OnLevelRestart); }

 private:
  friend class MapEventAction;
  void Consider(MapEventTrigger& t, engine::Collider* other);
  engine::RoutineHandle pending_;
};
