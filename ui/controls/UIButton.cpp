/*
 * Starts a press from the pointer-down event but finds its end by polling in Update, so the
 * release is noticed even when the pointer has left the button.
 */
#include "ui/controls/UIButton.h"

#include "core/input/InputType.h"
#include "core/input/MInput.h"
#include "engine/Registry.h"

TUMBLER_COMPONENT(UIButton);

void UIButton::OnPointerClick(engine::PointerEventData& eventData) { OnClickEvent.Invoke(&eventData); }

void UIButton::OnPointerDown(engine::PointerEventData& eventData) {
  // Remembers the finger closest to the press, so that Update follows this one and another finger
  // lifting does not end the press.
  if (MInput::inputType() == InputType::Touch) MInput::GetTouchClosestToPosition(eventData.position, pressTouch);
  isPressed = true;
  OnDownEvent.Invoke(&eventData);
}

void UIButton::Update() {
  if (!isPressed) return;
  bool ended;
  if (MInput::inputType() == InputType::Touch) {
    engine::Touch t;
    // A finger lifted this frame is still listed, in its ended phase.
    ended = !MInput::GetTouchByFingerId(pressTouch.fingerId, t) || t.phase == engine::TouchPhase::Ended ||
            t.phase == engine::TouchPhase::Canceled;
  } else {
    ended = engine::Input::GetMouseButtonUp(0);
  }
  if (ended) ReleasePress();
}

void UIButton::Unpress() {
  if (isPressed) ReleasePress();
}

void UIButton::ReleasePress() {
  // Cleared before the event is raised, so a listener that calls Unpress does not raise it a
  // second time.
  isPressed = false;
  OnUpEvent.Invoke(nullptr);
}
