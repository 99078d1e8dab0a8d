/*
 * Passes clicks and presses to listeners and finds the release by polling. OnPointerDown marks the
 * press, Update watches that finger or the mouse button, and ReleasePress ends it, also when the
 * pointer has left the button.
 */
#include "ui/UIButton.h"

#include "core/InputType.h"
#include "core/MInput.h"
#include "engine/Registry.h"

TUMBLER_COMPONENT(UIButton);

void UIButton::OnPointerClick(engine::PointerEventData& eventData) { OnClickEvent.Invoke(&eventData); }

void UIButton::OnPointerDown(engine::PointerEventData& eventData) {
  if (MInput::inputType() == InputType::Touch) MInput::GetTouchClosestToPosition(eventData.position, pressTouch);
  isPressed = true;
  OnDownEvent.Invoke(&eventData);
}

void UIButton::Update() {
  if (!isPressed) return;
  bool ended;
  if (MInput::inputType() == InputType::Touch) {
    engine::Touch t;
    ended = !MInput::GetTouchByFingerId(pressTouch.fingerId, t);
  } else {
    ended = engine::Input::GetMouseButtonUp(0);
  }
  if (ended) ReleasePress();
}

void UIButton::Unpress() {
  if (isPressed) ReleasePress();
}

void UIButton::ReleasePress() {
  // Cleared before the event, so a listener that calls Unpress does not fire it again.
  isPressed = false;
  OnUpEvent.Invoke(nullptr);
}
