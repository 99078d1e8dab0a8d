/*
 * Decides whether a trigger callback may run its event and records the use. Consider asks Allows,
 * InvokeEvent starts the action and marks the trigger used, and InvokeAction runs the event at
 * once or through a delayed routine. isInvokingSomeEvent is shared by the three triggers and is
 * raised while a delayed action waits.
 */
#include "levels/wiring/MapEvent.h"

#include "core/routines/MCFuncExt.h"
#include "engine/Registry.h"
#include "engine/Time.h"

TUMBLER_COMPONENT(MapEvent);
TUMBLER_OPERATIONS(MapEvent);

void MapEvent::Describe(engine::Fields<MapEvent> f) {
  f("triggerMask", &MapEvent::triggerMask)("triggerEnterEvent", &MapEvent::triggerEnterEvent)(
      "triggerStayEvent", &MapEvent::triggerStayEvent)("triggerExitEvent", &MapEvent::triggerExitEvent)(
      "triggerCollider", &MapEvent::triggerCollider);
}

void MapEvent::OnLevelRestart() {
  for (MapEventTrigger* t : {&triggerEnterEvent, &triggerStayEvent, &triggerExitEvent})
    t->currentEventState = EventState::ready_to_use;
}

bool MapEvent::Allows(const MapEventTrigger& t, int layer) const {
  if (isInvokingSomeEvent || t.triggerEvent.actionEvent.empty()) return false;
  if (layer < 0 || layer > 31 || !(triggerMask & (1 << layer))) return false;
  switch (t.currentEventState) {
    case EventState::ready_to_use:
      return true;
    case EventState::used:
      // A multiple trigger used at 10 with useDelay 2 is ready again only after 12; other repeat
      // types stay used until OnLevelRestart.
      return t.repeatType == EventRepeatType::multiple && engine::Time::time() > t.lastUseTime + t.useDelay;
    default:
      return false;
  }
}

void MapEvent::Consider(MapEventTrigger& t, engine::Collider* other) {
  if (other && Allows(t, other->layer())) InvokeEvent(t);
}

void MapEvent::InvokeEvent(MapEventTrigger& eventTrigger) {
  eventTrigger.triggerEvent.InvokeAction(this);
  // Taken when the action is requested, so useDelay overlaps invokeDelay rather than following it.
  eventTrigger.lastUseTime = engine::Time::time();
  eventTrigger.currentEventState = EventState::used;
}

void MapEvent::MapEventAction::InvokeAction(MapEvent* owner) {
  mapEvent = owner;
  // Without an owner there is nothing to carry the routine, so even a delayed action runs at once.
  if (invokeDelay <= 0 || !owner) {
    actionEvent.Invoke();
    return;
  }
  owner->isInvokingSomeEvent = true;
  // Run on the owner: an unloaded level takes the pending action with it.
  owner->pending_ = MCFuncExt::Wait(
      owner,
      [this, owner] {
        actionEvent.Invoke();
        owner->isInvokingSomeEvent = false;
      },
      invokeDelay);
}
