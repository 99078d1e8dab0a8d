#pragma once
// Level scripts that only set the camera onto the player's torso.
#include "engine/Component.h"
#include "engine/Reflect.h"
#include "engine/SceneOperations.h"

class Level20Helper : public engine::Component {
 public:
  void OnGrabMovingPlatform();
  static void Describe(engine::Fields<Level20Helper>) {}
  static void Operations(engine::SceneOperations<Level20Helper> o) {
    o("OnGrabMovingPlatform", &Level20Helper::OnGrabMovingPlatform);
  }
};

class Level25Helper : public engine::Component {
 public:
  void SetCameraSettings();
  static void Describe(engine::Fields<Level25Helper>) {}
  static void Operations(engine::SceneOperations<Level25Helper> o) {
    o("SetCameraSettings", &Level25Helper::SetCameraSettings);
  }
};

// Sets its camera a fifth of a second into the level.
class Level26Helper : public engine::Component {
 public:
  void Start() override;
  void SetCameraSettings();
  static void Describe(engine::Fields<Level26Helper>) {}
  static void Operations(engine::SceneOperations<Level26Helper> o) {
    o("SetCameraSettings", &Level26Helper::SetCameraSettings);
  }
};
