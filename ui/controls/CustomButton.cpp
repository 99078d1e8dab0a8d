/*
 * Keeps a button's hover and press state and calls the listeners of its five pointer events. Each
 * handler updates the state first and then invokes its listener list, so listeners read the new
 * state. AddEvent also records the event type of a callback, which lets RemoveEvent find the right
 * list from the callback alone.
 */
#include "ui/controls/CustomButton.h"

#include "core/util/Log.h"
#include "engine/Registry.h"

TUMBLER_COMPONENT(CustomButton);

void PointerEventAction::Remove(const PointerEventCallback& cb) {
  // The index is tested before it is decremented, so slot 0 is still visited and an empty list
  // ends at once without unsigned wrap-around.
  for (size_t i = list_.size(); i-- > 0;)
    if (list_[i] == cb) {
      list_.erase(list_.begin() + static_cast<long>(i));
      return;
    }
}

void PointerEventAction::Invoke(engine::PointerEventData* data) const {
  // Listeners may add or remove callbacks while running; the copy keeps the iteration valid, and
  // one removed midway still gets this call.
  auto copy = list_;
  for (auto& cb : copy)
    if (cb && *cb) (*cb)(data);
}

PointerEventAction& CustomButton::EventOf(CustomButtonEventType t) {
  switch (t) {
    case CustomButtonEventType::click: return OnPointerClickEvent;
    case CustomButtonEventType::pointer_down: return OnPointerDownEvent;
    case CustomButtonEventType::pointer_enter: return OnPointerEnterEvent;
    case CustomButtonEventType::pointer_exit: return OnPointerExitEvent;
    case CustomButtonEventType::pointer_up: break;
  }
  // Reached for pointer_up and for a value outside the enum.
  return OnPointerUpEvent;
}

void CustomButton::AddEvent(CustomButtonEventType eventType, const PointerEventCallback& action) {
  if (!action) return;
  EventOf(eventType).Add(action);
  if (cachedEventActions.count(action)) {
    Log::Error("Same event action added!");
    return;
  }
  cachedEventActions[action] = eventType;
}

void CustomButton::RemoveEvent(const PointerEventCallback& action) {
  auto it = cachedEventActions.find(action);
  if (it == cachedEventActions.end()) return;
  EventOf(it->second).Remove(action);
  cachedEventActions.erase(it);
}

void CustomButton::PointerClick(engine::PointerEventData* data) { OnPointerClickEvent.Invoke(data); }

void CustomButton::PointerDown(engine::PointerEventData* data) {
  customButtonState = CustomButtonState::pressed;
  customButtonPressureState = CustomButtonPressureState::pressed;
  OnPointerDownEvent.Invoke(data);
}

void CustomButton::PointerEnter(engine::PointerEventData* data) {
  // While the button is held, entering or leaving keeps the pressed state.
  if (customButtonPressureState == CustomButtonPressureState::released) customButtonState = CustomButtonState::hovered;
  OnPointerEnterEvent.Invoke(data);
}

void CustomButton::PointerExit(engine::PointerEventData* data) {
  if (customButtonPressureState == CustomButtonPressureState::released) customButtonState = CustomButtonState::none;
  OnPointerExitEvent.Invoke(data);
}

void CustomButton::PointerUp(engine::PointerEventData* data) {
  customButtonState = CustomButtonState::hovered;
  customButtonPressureState = CustomButtonPressureState::released;
  OnPointerUpEvent.Invoke(data);
}
