/*
 * Offers a temporary camera follow to scene events as two calls without arguments, both going
 * through the bool overload that does the work with followSettings.
 */
#pragma once
// A camera hook for scene events: starts or ends its temporary follow.
#include "core/camera/CameraFollow.h"
#include "engine/Component.h"
#include "engine/Reflect.h"
#include "engine/SceneOperations.h"

class FocusCameraOnEvent : public engine::Component {
 public:
  TempFollowSettings followSettings;

  void ActivateTempFocus() { ActivateTempFocus(true); }
  void DeactivateTempFocus() { ActivateTempFocus(false); }
  void ActivateTempFocus(bool focus);

  static void Describe(engine::Fields<FocusCameraOnEvent> f) {
    f("followSettings", &FocusCameraOnEvent::followSettings);
  }
  static void Operations(engine::SceneOperations<FocusCameraOnEvent> o) {
    // The name is overloaded, so the cast picks the version without arguments.
    o("ActivateTempFocus", static_cast<void (FocusCameraOnEvent::*)()>(&FocusCameraOnEvent::ActivateTempFocus))(
        "DeactivateTempFocus", &FocusCameraOnEvent::DeactivateTempFocus);
  }
};
