#pragma once
// Zoom settings shared by the editor camera's controllers.
#include "engine/Math.h"
#include "engine/Reflect.h"

struct CameraControllerConfig {
  float zoomSpeed = 0.3f;
  // x: smallest, y: largest orthographic half-height, world units.
  engine::Vec2 minMaxCamSize{2, 40};

  static void Describe(engine::Fields<CameraControllerConfig> f) {
    f("zoomSpeed", &CameraControllerConfig::zoomSpeed)("minMaxCamSize", &CameraControllerConfig::minMaxCamSize);
  }
};
