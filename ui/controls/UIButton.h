#pragma once
// A hold button: knows whether it is held and raises down, up and click
// events. A release seen by polling (or Unpress) carries no pointer data.
#include "engine/Component.h"
#include "engine/Reflect.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIEvent.h"

using UIButtonEvent = engine::UIEvent<engine::PointerEventData*>;

class UIButton : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerClickHandler {
 public:
  UIButtonEvent OnDownEvent;
  UIButtonEvent OnUpEvent;
  UIButtonEvent OnClickEvent;
  bool isPressed = false;
  engine::Touch pressTouch;

  void OnPointerClick(engine::PointerEventData& eventData) override;
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void Update() override;
  // A press the button cannot see end while it is off would stick: a hidden
  // button reads released when it shows again.
  void OnDisable() override { isPressed = false; }

  void Unpress();

  static void Describe(engine::Fields<UIButton>) {}

 protected:
  void ReleasePress();
};
